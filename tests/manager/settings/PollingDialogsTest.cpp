// The polling settings dialog, the bulk settings dialog, the method editor and the method list.
#include "common/charset/Charset.h"
#include "manager/settings/CExecutableFilter.h"
#include "manager/settings/CMPollingSetupDlg.h"
#include "manager/settings/CPmListDlg.h"
#include "manager/settings/CPollMethodDlg.h"
#include "manager/settings/CPollingSetupDlg.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/settings/SettingsTestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

using PollingDialogs = SettingsTest;

// Each case passes through two dialogs: the first stores what was typed, the second loads the
// stored text and shows it. In an EXEC command each blank or TAB is stored as <sp>, and <sp> is
// shown as a blank, so a typed TAB comes back as a blank.
TEST_F(PollingDialogs, SetupDialogStoresEachDefinitionKindAndShowsExecBlanksAgain) {
    struct Case {
        const char* typed;
        const char* stored;
        const char* shownAgain;
    } cases[] = {
        {"PING", "PING", "PING"},
        {"  TCP:http:80 ", "TCP:http:80", "TCP:http:80"},
        // Blanks around an operator stay: this dialog only trims the ends.
        {"MIBGET:ifInOctets.1 > 1000:DEL", "MIBGET:ifInOctets.1 > 1000:DEL",
         "MIBGET:ifInOctets.1 > 1000:DEL"},
        {"MIBGET:100.0*hrStorageUsed.1/hrStorageSize.1>90.0:ABS",
         "MIBGET:100.0*hrStorageUsed.1/hrStorageSize.1>90.0:ABS",
         "MIBGET:100.0*hrStorageUsed.1/hrStorageSize.1>90.0:ABS"},
        {"MIBGET:hrSWRunName=sshd:PROC", "MIBGET:hrSWRunName=sshd:PROC",
         "MIBGET:hrSWRunName=sshd:PROC"},
        {"EXEC:disk:/usr/bin/check disk\t-w 90=0:OUT",
         "EXEC:disk:/usr/bin/check<sp>disk<sp>-w<sp>90=0:OUT",
         "EXEC:disk:/usr/bin/check disk -w 90=0:OUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CPollingSetupDlg dlg;
        // Differs from the HIGH chosen below, so the later comparison proves that the level came
        // from the control.
        dlg.m_strLevel = "OFF";
        AnswerNextDialog([&](QDialog& d) {
            auto& s = As<CPollingSetupDlg>(d);
            s.m_pDefinition->setText(QString::fromUtf8(c.typed));
            s.m_pLevel->setCurrentText("HIGH");
            s.m_pLogMode->setCurrentIndex(2);
            s.m_pInterval->setText("30");
            s.m_pDescription->setText("説明");
            // A refused OK turns into IDCANCEL and so fails the ASSERT on DoModal.
            return s.OnOK() ? IDOK : IDCANCEL;
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strDefinition.toStdString(), c.stored);
        EXPECT_EQ(dlg.m_strLevel, "HIGH");
        EXPECT_EQ(dlg.m_nLogMode, 2);
        EXPECT_EQ(dlg.m_nInterval, 30);
        EXPECT_EQ(dlg.m_strDescription, "説明");

        CPollingSetupDlg again;
        again.m_strDefinition = dlg.m_strDefinition;
        AnswerNextDialog([&](QDialog& d) {
            EXPECT_EQ(As<CPollingSetupDlg>(d).m_pDefinition->text().toStdString(), c.shownAgain);
            // Only the display matters here, so the second dialog is left without storing.
            return IDCANCEL;
        });
        EXPECT_EQ(again.DoModal(), IDCANCEL);
    }
}

// OnInitDialog alone builds the controls, so no modal loop is needed. The empty text makes OnOK
// return false with one message, and the member keeps its 60: a refused value must not overwrite
// the old one.
TEST_F(PollingDialogs, SetupDialogRefusesAnIntervalThatIsNoNumber) {
    CPollingSetupDlg dlg;
    dlg.m_nInterval = 60;
    dlg.OnInitDialog();
    dlg.m_pInterval->setText("");
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(dlg.m_nInterval, 60);
}

// The edit controls follow their tick boxes: all start disabled, and a tick enables its own field
// and no other. The second click takes the tick back, so OK must report no change and leave the
// values as they were before opening.
TEST_F(PollingDialogs, BulkDialogEnablesOnlyTickedFields) {
    CMPollingSetupDlg dlg;
    dlg.m_nInterval = 45;
    dlg.m_nLogMode = 1;
    AnswerNextDialog([](QDialog& d) {
        auto& s = As<CMPollingSetupDlg>(d);
        EXPECT_FALSE(s.m_pLevel->isEnabled());
        EXPECT_FALSE(s.m_pLogMode->isEnabled());
        EXPECT_FALSE(s.m_pInterval->isEnabled());
        s.m_pChangeInterval->click();
        EXPECT_TRUE(s.m_pInterval->isEnabled());
        EXPECT_FALSE(s.m_pLevel->isEnabled());
        s.m_pChangeInterval->click();
        return s.OnOK() ? IDOK : IDCANCEL;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The sum is 0 only when none of the three flags is set.
    EXPECT_EQ(dlg.m_bChangeLevel + dlg.m_bChangeLogMode + dlg.m_bChangeInterval, 0);
    EXPECT_EQ(dlg.m_strLevel, "OFF");
    EXPECT_EQ(dlg.m_nLogMode, 1);
    EXPECT_EQ(dlg.m_nInterval, 45);
}

// Unlike the setup dialog, this editor also removes the blanks inside a definition: "TCP: smtp
// :25" becomes "TCP:smtp:25". EXEC is the exception, since blanks separate the arguments of its
// command; there they are kept as <sp>.
TEST_F(PollingDialogs, MethodEditorStripsBlanksExceptInExecCommands) {
    // The editor fills its group list from this map, so it has to be set before a dialog opens.
    m_app->m_pollingGroups = {{"基本", "ON"}, {"ユーザ定義", "ON"}};
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {
        {" MIBGET:ifInOctets.1 > 100 : DEL ", "MIBGET:ifInOctets.1>100:DEL"},
        {"TCP: smtp :25", "TCP:smtp:25"},
        {"EXEC:x:/bin/ping -c 1 $IP=0", "EXEC:x:/bin/ping<sp>-c<sp>1<sp>$IP=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CPollMethodDlg dlg;
        dlg.m_strGroup = "ユーザ定義";
        AnswerNextDialog([&](QDialog& d) {
            auto& s = As<CPollMethodDlg>(d);
            // Still two entries: the preset group is already in the list and is selected, not
            // added again.
            EXPECT_EQ(s.m_pGroup->count(), 2);
            EXPECT_EQ(s.m_pGroup->currentText(), "ユーザ定義");
            s.m_pDefinition->setText(QString::fromUtf8(c.typed));
            s.m_pName->setText("名前");
            return s.OnOK() ? IDOK : IDCANCEL;
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strDefinition.toStdString(), c.stored);
        EXPECT_EQ(dlg.m_strName, "名前");
        EXPECT_EQ(dlg.m_strGroup, "ユーザ定義");
    }
    // The way back: a stored definition is loaded, and its <sp> marks must be shown as blanks.
    CPollMethodDlg exec;
    exec.m_strDefinition = "EXEC:x:/bin/ping<sp>-c<sp>1=0";
    exec.OnInitDialog();
    EXPECT_EQ(exec.m_pDefinition->text(), "EXEC:x:/bin/ping -c 1=0");
}

// The kind at the front of the definition decides what OnSelectObject opens: the MIB picker for
// MIBGET, the file chooser for EXEC, nothing for PING. Both choosers are replaced by hooks, so no
// real window appears.
TEST_F(PollingDialogs, MethodEditorInsertsThePickedObjectAtTheCaret) {
    // The hook hands the name back through its reference parameter; returning true means that
    // something was picked.
    settings::SetMibPicker([](QWidget*, QString& name) {
        name = "ifInErrors.1";
        return true;
    });
    CPollMethodDlg dlg;
    dlg.m_strDefinition = "MIBGET:XXX>0";
    dlg.OnInitDialog();
    // "MIBGET:" is 7 characters long, so position 7 with length 3 covers just the placeholder,
    // which the picked name replaces.
    dlg.m_pDefinition->setSelection(7, 3); // "XXX"
    dlg.OnSelectObject();
    EXPECT_EQ(dlg.m_pDefinition->text(), "MIBGET:ifInErrors.1>0");

    settings::SetFileOpener(
        [](QWidget*, const QString&, const QString& ext, const QString&, const QString& filter) {
            // The program chooser, not a filter on a Windows extension.
            EXPECT_TRUE(ext.isEmpty()) << ext.toStdString();
            EXPECT_TRUE(filter.startsWith(QString::fromUtf8(settings::kExecutableFilter)))
                << filter.toStdString();
            return QString("/opt/tools/check");
        });
    dlg.m_pDefinition->setText("EXEC:t:=0");
    // "EXEC:t:" also has 7 characters. The caret stands before "=0" with nothing selected, so the
    // path is inserted and the rest moves behind it.
    dlg.m_pDefinition->setCursorPosition(7);
    dlg.OnSelectObject();
    EXPECT_EQ(dlg.m_pDefinition->text(), "EXEC:t:/opt/tools/check=0");

    // Other kinds open nothing.
    settings::SetFileOpener(
        [](QWidget*, const QString&, const QString&, const QString&, const QString&) {
            ADD_FAILURE() << "no chooser for PING";
            return QString();
        });
    // The MIB picker set above would still answer with a name, so the unchanged text shows that
    // neither chooser was used.
    dlg.m_pDefinition->setText("PING");
    dlg.OnSelectObject();
    EXPECT_EQ(dlg.m_pDefinition->text(), "PING");
}

namespace {
// Reads the rows from top to bottom as displayed, so comparing the result checks the sorting as
// well as the texts.
std::vector<std::vector<std::string>> Rows(const QTreeWidget& list) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        std::vector<std::string> row;
        for (int c = 0; c < list.columnCount(); ++c)
            row.push_back(list.topLevelItem(i)->text(c).toStdString());
        rows.push_back(row);
    }
    return rows;
}
// Answers the method editor with these texts.
std::function<int(QDialog&)> EditorAnswer(const char* def, const char* name, const char* group,
                                          std::function<void(CPollMethodDlg&)> check = {}) {
    // The handler runs later, when the dialog opens, so it copies its arguments. For the texts
    // only the pointers are copied: pass literals or strings that live until then. The check runs
    // before the fields are overwritten and thus sees what the editor opened with.
    return [=](QDialog& d) {
        auto& s = As<CPollMethodDlg>(d);
        if (check)
            check(s);
        s.m_pDefinition->setText(QString::fromUtf8(def));
        s.m_pName->setText(QString::fromUtf8(name));
        s.m_pGroup->setEditText(QString::fromUtf8(group));
        return s.OnOK() ? IDOK : IDCANCEL;
    };
}
} // namespace

// One catalog goes through adding, copying, editing and deleting. Each step builds on the state
// the last one left, and m_messages is never cleared, so the message counts run on through the
// whole test.
TEST_F(PollingDialogs, MethodListAddsEditsAndDeletesCatalogEntries) {
    // The key is the definition; the value is the name, followed by a TAB and the group where
    // there is one. "SMTP" has no group.
    m_app->m_pollingCatalog = {{"PING", "PING応答\t基本"}, {"TCP:smtp:25", "SMTP"}};
    m_app->m_pollingGroups = {{"基本", "ON"}};
    CPmListDlg dlg;
    dlg.OnInitDialog();
    // The entry without a group comes first although its key is the later one in the map, so the
    // list does not simply follow the catalog's order.
    EXPECT_EQ(Rows(*dlg.m_pList), (std::vector<std::vector<std::string>>{
                                      {"", "SMTP", "TCP:smtp:25"}, {"基本", "PING応答", "PING"}}));

    // No selection: an empty editor; the new entry joins catalog and group set.
    AnswerNextDialog(EditorAnswer("MIBGET:sysUpTime.0 > 0", "稼働", "監視", [](CPollMethodDlg& s) {
        EXPECT_TRUE(s.m_pDefinition->text().isEmpty());
    }));
    dlg.OnAdd();
    // The editor has removed the blanks around ">", so the entry is found under the stripped
    // definition.
    EXPECT_EQ(m_app->m_pollingCatalog.at("MIBGET:sysUpTime.0>0"), "稼働\t監視");
    EXPECT_TRUE(m_app->m_pollingGroups.count("監視"));

    // A selected row is copied; an unchanged copy is a duplicate.
    dlg.m_pList->topLevelItem(0)->setSelected(true);
    // Read from the row instead of written out, as the sorting decides which entry is on top. It
    // is taken before OnAdd, which may change the list.
    const std::string strCopied = dlg.m_pList->topLevelItem(0)->text(2).toStdString();
    AnswerNextDialog([&](QDialog& d) {
        auto& s = As<CPollMethodDlg>(d);
        EXPECT_EQ(s.m_pDefinition->text().toStdString(), strCopied);
        return s.OnOK() ? IDOK : IDCANCEL;
    });
    dlg.OnAdd();
    EXPECT_EQ(m_messages, QStringList{"既に登録されているポーリングです。"});
    EXPECT_EQ(m_app->m_pollingCatalog.size(), 3u);

    // Editing to a definition that is already listed is refused without a message.
    auto select = [&](const char* def) {
        dlg.m_pList->clearSelection();
        for (int i = 0; i < dlg.m_pList->topLevelItemCount(); ++i) {
            if (dlg.m_pList->topLevelItem(i)->text(2) == def)
                dlg.m_pList->topLevelItem(i)->setSelected(true);
        }
    };
    select("TCP:smtp:25");
    AnswerNextDialog(EditorAnswer("PING", "x", ""));
    dlg.OnEdit();
    // The count is still the 1 from the duplicate above. Both entries must be untouched, as
    // storing the edit would have overwritten PING, whose key it uses.
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_app->m_pollingCatalog.at("PING"), "PING応答\t基本");
    EXPECT_EQ(m_app->m_pollingCatalog.at("TCP:smtp:25"), "SMTP");

    // A changed definition replaces the old entry; a TAB in the name becomes a blank.
    select("TCP:smtp:25");
    AnswerNextDialog(EditorAnswer("TCP:smtp:587", "SMTP\tsubmit", "メール"));
    dlg.OnEdit();
    // The definition is the key, so changing it means removing the old entry as well as adding the
    // new one. A TAB left in the name would be read as the start of the group.
    EXPECT_FALSE(m_app->m_pollingCatalog.count("TCP:smtp:25"));
    EXPECT_EQ(m_app->m_pollingCatalog.at("TCP:smtp:587"), "SMTP submit\tメール");

    // Deleting asks nothing.
    select("PING");
    dlg.OnDelete();
    EXPECT_FALSE(m_app->m_pollingCatalog.count("PING"));
    // Three entries less one: the edit above replaced an entry and did not add one.
    EXPECT_EQ(dlg.m_pList->topLevelItemCount(), 2);
    EXPECT_EQ(m_messages.size(), 1);
}

// The definition ends at the first TAB or blank; the name follows, and a further TAB starts the
// group. Comments, unknown kinds and lines without a name are skipped, so the last "PING" line
// does not wipe the name read earlier. Lines may end in CRLF or in LF alone.
TEST_F(PollingDialogs, MethodListImportsOnlyTheFourKindsFromAFile) {
    // Already listed under another name, to show that the file's entry replaces it.
    m_app->m_pollingCatalog = {{"PING", "古い名前"}};
    const std::string path = m_folder->File("polling.txt");
    // The text is written as CP932, so the Japanese names only compare equal if the import
    // converts them.
    testsupport::WriteFileBytes(path, charset::Utf8ToCp932("# comment line\r\n"
                                                           "PING\tPING応答\t基本\r\n"
                                                           "TCP:http:80  HTTP応答\tWEB\r\n"
                                                           "MIBGET:sysUpTime.0>0 稼働時間\n"
                                                           "EXEC:t:/bin/true=0 真\r\n"
                                                           "SNMP:foo bar\r\n"
                                                           "lonely\r\n"
                                                           "PING   \r\n"));
    CPmListDlg dlg;
    dlg.OnInitDialog();
    ASSERT_TRUE(dlg.LoadFromFile(QString::fromStdString(path)));
    EXPECT_EQ(m_app->m_pollingCatalog,
              (std::map<std::string, std::string>{{"PING", "PING応答\t基本"},
                                                  {"TCP:http:80", "HTTP応答\tWEB"},
                                                  {"MIBGET:sysUpTime.0>0", "稼働時間"},
                                                  {"EXEC:t:/bin/true=0", "真"}}));
    // Only the two lines that name a group add to the set; entries without one create no empty
    // group.
    EXPECT_EQ(m_app->m_pollingGroups,
              (std::map<std::string, std::string>{{"WEB", "ON"}, {"基本", "ON"}}));
    EXPECT_EQ(dlg.m_pList->topLevelItemCount(), 4);
    // A file that cannot be opened is reported through the return value.
    EXPECT_FALSE(dlg.LoadFromFile(QString::fromStdString(m_folder->File("missing.txt"))));
}
