// The interface entry dialog, the polling entry dialog and the group selection.
#include "manager/settings/CAddModIFList.h"
#include "manager/settings/CAddModPollList.h"
#include "manager/settings/CAutoPollDlg.h"
#include "manager/settings/CPollMethodDlg.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/settings/SettingsTestEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using EntryDialogs = SettingsTest;

// Drives the entry dialogs by calling their methods directly: OnInitDialog prepares the controls,
// the test types into them, and OnOK or a button handler reads them into members or refuses with a
// message box. m_messages gathers the message texts, so comparing the full list also proves that
// no other message came. The polling dialog's method buttons change the app's catalog at once, and
// the editors they open take answers that the test queued beforehand.
TEST_F(EntryDialogs, InterfaceEntryNeedsTheOperationalFieldsAndFillsTheRest) {
    CAddModIFList dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_pLevel->currentText(), "OFF");
    EXPECT_EQ(dlg.m_pAddress->text(), "0.0.0.0");
    for (QLineEdit* p : {dlg.m_pAddress, dlg.m_pAdminVar, dlg.m_pAdminNormal, dlg.m_pAdminAbnormal})
        p->clear();
    // One blank required field is enough for a refusal: the operational variable is filled in
    // below, its normal value is not.
    dlg.m_pOperNormal->clear();
    dlg.m_pOperVar->setText("ifOperStatus.3");
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(m_messages, QStringList{"必須項目が空欄です。"});

    dlg.m_pOperNormal->setText("1");
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.m_strAddress, "0.0.0.0");
    EXPECT_EQ(dlg.m_strAdminVar, "NONE");
    EXPECT_EQ(dlg.m_strAdminNormal, "1");
    EXPECT_EQ(dlg.m_strAdminAbnormal, "2");
    EXPECT_EQ(dlg.m_pAdminVar->text(), "NONE") << "the controls are refilled";
}

// Argument false picks for the admin variable, true for the operational one. The description
// exists only in its control when the handler starts, so the handler has to read the controls
// before it refills them.
TEST_F(EntryDialogs, InterfacePickerSetsTheVariableAndKeepsWhatWasTyped) {
    settings::SetMibPicker([](QWidget*, QString& name) {
        name = "ifAdminStatus.2";
        return true;
    });
    CAddModIFList dlg;
    dlg.OnInitDialog();
    dlg.m_pDescription->setText("uplink");
    dlg.OnSelectVariable(false);
    EXPECT_EQ(dlg.m_pAdminVar->text(), "ifAdminStatus.2");
    EXPECT_EQ(dlg.m_pDescription->text(), "uplink");
    EXPECT_TRUE(dlg.m_pOperVar->text().isEmpty());
}

TEST_F(EntryDialogs, InterfacePickerWaitsForAValidIntervalAndKeepsWhatWasTyped) {
    int nPicks = 0;
    settings::SetMibPicker([&](QWidget*, QString& name) {
        ++nPicks;
        name = "ifOperStatus.1";
        return true;
    });
    CAddModIFList dlg;
    dlg.OnInitDialog();
    dlg.m_pAddress->setText("10.0.0.1");
    dlg.m_pDescription->setText("uplink");
    // Neither an empty text nor a lone minus is a whole number. The refusal comes before the
    // picker opens, so nPicks stays 0.
    for (const char* interval : {"", "-"}) {
        dlg.m_pInterval->setText(interval);
        dlg.OnSelectVariable(true);
        EXPECT_EQ(nPicks, 0) << interval;
        EXPECT_EQ(dlg.m_pAddress->text(), "10.0.0.1");
        EXPECT_EQ(dlg.m_pDescription->text(), "uplink");
        EXPECT_EQ(dlg.m_strDescription, "uplink") << "read before the interval is refused";
    }
    EXPECT_EQ(m_messages, (QStringList{"整数を入力してください。", "整数を入力してください。"}));
    dlg.m_pInterval->setText("30");
    dlg.OnSelectVariable(true);
    EXPECT_EQ(dlg.m_pOperVar->text(), "ifOperStatus.1");
    EXPECT_EQ(dlg.m_pDescription->text(), "uplink");
}

// The catalog maps a definition to a name, a tab and a group. The EXEC entry has no group, and $i
// in the MIBGET entry marks the place where the dialog puts an index.
class PollEntry : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        m_app->m_pollingCatalog = {
            {"PING", "PING応答\t基本"},
            {"MIBGET:ifInErrors.$i>0:DEL", "受信エラー $i\t基本拡張"},
            {"TCP:http:80", "HTTP\tWEB"},
            {"EXEC:t:/bin/true=0", "真"},
        };
        m_app->m_pollingGroups = {{"基本", "ON"}, {"基本拡張", "ON"}, {"WEB", "ON"}};
    }
    // Column 2 holds the definition. Sorting takes the list's own row order out of the comparison.
    static QStringList Definitions(const CAddModPollList& dlg) {
        QStringList out;
        for (int i = 0; i < dlg.m_pList->topLevelItemCount(); ++i)
            out.append(dlg.m_pList->topLevelItem(i)->text(2));
        out.sort();
        return out;
    }
    // A definition that is not listed leaves nothing selected, without a failure here.
    static void Select(CAddModPollList& dlg, const QString& def) {
        dlg.m_pList->clearSelection();
        for (int i = 0; i < dlg.m_pList->topLevelItemCount(); ++i) {
            if (dlg.m_pList->topLevelItem(i)->text(2) == def)
                dlg.m_pList->topLevelItem(i)->setSelected(true);
        }
    }
};

TEST_F(PollEntry, GroupFilterComparesText) {
    CAddModPollList dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_pGroup->currentText(), "全グループ");
    // All four are listed, the EXEC entry without a group included.
    EXPECT_EQ(Definitions(dlg).size(), 4);
    dlg.m_pGroup->setCurrentText("基本");
    dlg.FillMethodList();
    // A group lists also the groups whose names begin with it.
    EXPECT_EQ(Definitions(dlg), (QStringList{"MIBGET:ifInErrors.$i>0:DEL", "PING"}));
    dlg.m_pGroup->setCurrentText("WEB");
    dlg.FillMethodList();
    EXPECT_EQ(Definitions(dlg), QStringList{"TCP:http:80"});

    // A refused interval still lets the rows follow the chosen group.
    dlg.m_pInterval->setText("-");
    dlg.m_pIndex->setText("7");
    dlg.m_pGroup->setCurrentText("基本拡張");
    dlg.FillMethodList();
    EXPECT_EQ(m_messages, QStringList{"整数を入力してください。"});
    // The interval is bad, but group and index are read all the same; otherwise the list would go
    // on showing the WEB row.
    EXPECT_EQ(dlg.m_strGroup, "基本拡張");
    EXPECT_EQ(dlg.m_strIndex, "7");
    // The prefix match works one way: 基本 takes in 基本拡張, but 基本拡張 leaves out PING, whose group is
    // the shorter name.
    EXPECT_EQ(Definitions(dlg), QStringList{"MIBGET:ifInErrors.$i>0:DEL"});
}

// The button is on at opening, after a refill and after a deletion, each time with no row
// selected. OK must therefore check the selection itself and cannot rely on the button being off.
TEST_F(PollEntry, SetButtonStaysUsableWithoutASelection) {
    CAddModPollList dlg;
    dlg.OnInitDialog();
    auto clickSet = [&] {
        m_messages.clear();
        // click() does nothing on a disabled button, so the message would never come. Clearing the
        // list first makes each call expect exactly one message.
        ASSERT_TRUE(dlg.m_pOk->isEnabled());
        dlg.m_pOk->click();
        EXPECT_EQ(m_messages, QStringList{"ポーリングが選択されていません！"});
    };
    clickSet(); // at opening
    Select(dlg, "PING");
    EXPECT_TRUE(dlg.m_pEdit->isEnabled());
    dlg.m_pList->clearSelection(); // the user's own deselection switches it off
    EXPECT_FALSE(dlg.m_pOk->isEnabled());
    EXPECT_FALSE(dlg.m_pEdit->isEnabled());
    dlg.FillMethodList(); // a refill turns it on again
    clickSet();
    Select(dlg, "PING");
    m_nMessageAnswer = IDYES;
    dlg.OnDeleteMethod();
    EXPECT_FALSE(dlg.m_pDelete->isEnabled());
    clickSet(); // after deleting the selected row
    // QDialog starts with result 0, and accepting it would have changed that.
    EXPECT_EQ(dlg.result(), 0) << "the dialog stays open";
}

TEST_F(PollEntry, OkNeedsASelectionAndAnIndexForTableDefinitions) {
    CAddModPollList dlg;
    // Set before OnInitDialog so that the dialog opens with this level; OK hands it back unchanged
    // below.
    dlg.m_strLevel = "LOW";
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(m_messages, QStringList{"ポーリングが選択されていません！"});

    // This definition contains $i, so an empty index is refused even though a row is selected.
    Select(dlg, "MIBGET:ifInErrors.$i>0:DEL");
    EXPECT_TRUE(dlg.m_pOk->isEnabled());
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(m_messages.last(), "インデックスの指定が必要です。");

    dlg.m_pIndex->setText("3");
    dlg.m_pLogMode->setCurrentIndex(1);
    dlg.m_pInterval->setText("120");
    ASSERT_TRUE(dlg.OnOK());
    // The index 3 replaces $i in the definition and in the name: ifInErrors.$i>0 becomes
    // ifInErrors.3>0, and 受信エラー $i becomes 受信エラー 3.
    EXPECT_EQ(dlg.m_strDefinition, "MIBGET:ifInErrors.3>0:DEL");
    EXPECT_EQ(dlg.m_strName, "受信エラー 3");
    EXPECT_EQ(dlg.m_strLevel, "LOW");
    EXPECT_EQ(dlg.m_nLogMode, 1);
    EXPECT_EQ(dlg.m_nInterval, 120);
}

// The buttons work on m_app's catalog without waiting for the outer OK. Each editor's answer
// returns IDCANCEL if its own OK refuses, so the nested modal run ends either way.
TEST_F(PollEntry, MethodButtonsChangeTheCatalogAtOnce) {
    CAddModPollList dlg;
    dlg.OnInitDialog();
    // Add: the editor opens with "MIBGET:" and the user group; a duplicate is refused.
    AnswerNextDialog([](QDialog& d) {
        auto& s = As<CPollMethodDlg>(d);
        EXPECT_EQ(s.m_pDefinition->text(), "MIBGET:");
        EXPECT_EQ(s.m_pGroup->currentText(), "ユーザ定義");
        s.m_pDefinition->setText("MIBGET:sysUpTime.0 > 0");
        s.m_pName->setText("稼働");
        return s.OnOK() ? IDOK : IDCANCEL;
    });
    dlg.OnAddMethod();
    // The blanks typed around the comparison sign are gone from the key, and the value joins name
    // and group with a tab.
    EXPECT_EQ(m_app->m_pollingCatalog.at("MIBGET:sysUpTime.0>0"), "稼働\tユーザ定義");
    // SetUp has no such group; adding the method registers it.
    EXPECT_TRUE(m_app->m_pollingGroups.count("ユーザ定義"));
    EXPECT_TRUE(Definitions(dlg).contains("MIBGET:sysUpTime.0>0"));
    AnswerNextDialog([](QDialog& d) {
        auto& s = As<CPollMethodDlg>(d);
        s.m_pDefinition->setText("PING");
        s.m_pName->setText("x");
        return s.OnOK() ? IDOK : IDCANCEL;
    });
    dlg.OnAddMethod();
    EXPECT_EQ(m_messages, QStringList{"既に登録されているポーリングです。"});
    // The refused duplicate must not overwrite the entry already there.
    EXPECT_EQ(m_app->m_pollingCatalog.at("PING"), "PING応答\t基本");

    // Edit to a new definition replaces the old entry.
    Select(dlg, "TCP:http:80");
    AnswerNextDialog([](QDialog& d) {
        auto& s = As<CPollMethodDlg>(d);
        EXPECT_EQ(s.m_pName->text(), "HTTP");
        s.m_pDefinition->setText("TCP:http:8080");
        return s.OnOK() ? IDOK : IDCANCEL;
    });
    dlg.OnEditMethod();
    EXPECT_FALSE(m_app->m_pollingCatalog.count("TCP:http:80"));
    // Only the definition was typed over, so name and group move to the new key.
    EXPECT_EQ(m_app->m_pollingCatalog.at("TCP:http:8080"), "HTTP\tWEB");

    // Delete asks; "No" keeps the entry, "Yes" removes it even if the dialog is then cancelled.
    Select(dlg, "PING");
    m_nMessageAnswer = IDNO;
    dlg.OnDeleteMethod();
    EXPECT_TRUE(m_app->m_pollingCatalog.count("PING"));
    m_nMessageAnswer = IDYES;
    dlg.OnDeleteMethod();
    EXPECT_EQ(m_messages.last(), "ポーリングを削除しますか?");
    EXPECT_FALSE(m_app->m_pollingCatalog.count("PING"));
    EXPECT_FALSE(Definitions(dlg).contains("PING"));

    // A refused interval is corrected before the editor opens (none is expected here).
    m_messages.clear();
    dlg.m_pInterval->setText("");
    dlg.OnAddMethod();
    // A row is selected so that the edit is stopped by the interval and not by a missing
    // selection. Add and edit give one message each.
    Select(dlg, "TCP:http:8080");
    dlg.OnEditMethod();
    EXPECT_EQ(m_messages, (QStringList{"整数を入力してください。", "整数を入力してください。"}));
}

// Groups with 基本 anywhere in the name come first and start ticked; サーバ基本 has it at the end, so
// this is not a prefix match.
TEST_F(PollEntry, GroupDialogTicksBasicGroupsAtTheTop) {
    m_app->m_pollingGroups = {{"WEB", "ON"}, {"基本", "ON"}, {"サーバ基本", "ON"}, {"DB", "ON"}};
    CAutoPollDlg dlg;
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.m_pList->topLevelItemCount(), 4);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(dlg.m_pList->topLevelItem(i)->text(0).contains("基本"));
        EXPECT_EQ(dlg.m_pList->topLevelItem(i)->checkState(0), Qt::Checked);
    }
    for (int i = 2; i < 4; ++i)
        EXPECT_EQ(dlg.m_pList->topLevelItem(i)->checkState(0), Qt::Unchecked);
    // Flipping one tick in each half shows that OK takes the ticks as they stand, rows 1 and 3
    // here, and not the initial ones.
    dlg.m_pList->topLevelItem(3)->setCheckState(0, Qt::Checked);
    dlg.m_pList->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    ASSERT_TRUE(dlg.OnOK());
    // The names are read from the rows because the test leaves the order inside each half open.
    std::map<std::string, std::string> expected = {
        {dlg.m_pList->topLevelItem(1)->text(0).toStdString(), "ON"},
        {dlg.m_pList->topLevelItem(3)->text(0).toStdString(), "ON"}};
    EXPECT_EQ(dlg.m_mapGroups, expected);
}
