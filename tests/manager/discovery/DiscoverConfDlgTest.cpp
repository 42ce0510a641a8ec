// The sysObjectID table editor: an entry round-trips through config/orvale.ini, an existing one
// is overwritten only after the question, the file lists come from the program folder's panel
// and Traffic folders (not from the traffic program beside them), and the node sheet's "学習"
// opens the editor for the node's own values.
#include "common/files/PrivateProfile.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/settings/CDiscoverConfDlg.h"
#include "manager/settings/CNodePropertySheet.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/settings/SettingsTestEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>

namespace {

// The stream is a temporary, so the file is flushed and closed by the end of the statement, before
// the code under test reads it. An existing file is replaced.
void WriteFile(const std::string& strPath, const std::string& strText) {
    std::ofstream(strPath, std::ios::binary) << strText;
}

// Copies the entries in list order, the blank one included, so a comparison also checks sorting.
QStringList Items(const QComboBox* pList) {
    QStringList out;
    for (int i = 0; i < pList->count(); ++i)
        out.append(pList->itemText(i));
    return out;
}

} // namespace

class DiscoverConf : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        m_strIni = m_folder->File("config/orvale.ini");
        // One key with a value, one with none and a second section: the three cases the first test
        // tells apart.
        WriteFile(m_strIni, "[DISCOVER]\r\n# kept\r\n1.3.6.1.4.1.99.1=HUB AUTO \r\n"
                            "1.3.6.1.4.1.99.2=\r\n[MAIL]\r\nserver=mx\r\n");
        // The program folder as installed: the graph files in Traffic/, the viewer beside it.
        std::filesystem::remove_all(m_folder->File("traffic"));
        // "Traffic" and "traffic" differ only in case, so this needs a case-sensitive file system.
        std::filesystem::create_directories(m_folder->File("Traffic"));
        WriteFile(m_folder->File("Traffic/if.trf"), "x");
        WriteFile(m_folder->File("Traffic/cpu.trf"), "x");
        WriteFile(m_folder->File("traffic"), "#!/bin/sh\n");
        WriteFile(m_folder->File("panel/sw24.trv"), "x");
        // Has the wrong extension and must not turn up in the panel list.
        WriteFile(m_folder->File("panel/notes.txt"), "x");
    }
    std::string Entry(const char* pszKey) {
        return files::GetPrivateProfileString("DISCOVER", pszKey, "<none>", m_strIni);
    }
    std::string m_strIni;
};

TEST_F(DiscoverConf, EntryRoundTripsAndOverwritesOnlyAfterTheQuestion) {
    CDiscoverConfDlg dlg;
    dlg.m_strSysOid = "1.3.6.1.4.1.99.5";
    dlg.m_strIcon = "ROUTER";
    dlg.m_strTraffic = "if.trf";
    // The handler has to be in place before DoModal, which blocks until the dialog closes. If OnOK
    // refuses, it answers IDCANCEL, so the test fails at the DoModal check instead of hanging.
    AnswerNextDialog([](QDialog& d) {
        auto& conf = As<CDiscoverConfDlg>(d);
        EXPECT_EQ(Items(conf.m_pPanel), (QStringList{"", "sw24.trv"}));
        EXPECT_EQ(Items(conf.m_pTraffic), (QStringList{"", "cpu.trf", "if.trf"}));
        EXPECT_EQ(conf.m_pTraffic->currentText(), "if.trf");
        return conf.OnOK() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(m_messages.isEmpty());
    // The panel was left blank and is stored as AUTO, which keeps the traffic file in third place.
    EXPECT_EQ(Entry("1.3.6.1.4.1.99.5"), "ROUTER AUTO if.trf");
    EXPECT_EQ(m_app->GetDiscoverEntry("1.3.6.1.4.1.99.5"), "ROUTER AUTO if.trf");

    // An existing entry: No keeps the dialog open and the file as it was, Yes replaces it.
    CDiscoverConfDlg again;
    again.m_strSysOid = "1.3.6.1.4.1.99.1";
    again.m_strIcon = "SERVER";
    again.m_strPanel = "sw24.trv";
    // No modal loop here: OnOK is called directly, so one dialog can be tried with both answers.
    again.OnInitDialog();
    m_nMessageAnswer = IDNO;
    EXPECT_FALSE(again.OnOK());
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], "既にこのsysObjectIDは登録されています。\n上書きしますか？");
    EXPECT_EQ(Entry("1.3.6.1.4.1.99.1"), "HUB AUTO");
    m_nMessageAnswer = IDYES;
    EXPECT_TRUE(again.OnOK());
    // With no traffic file chosen, the value ends in the blank that separates the fields.
    EXPECT_EQ(m_app->GetDiscoverEntry("1.3.6.1.4.1.99.1"), "SERVER sw24.trv ");

    // A key with an empty value is replaced without asking; other lines stay.
    CDiscoverConfDlg empty;
    empty.m_strSysOid = "1.3.6.1.4.1.99.2";
    empty.m_strIcon = "HUB";
    empty.OnInitDialog();
    // The earlier questions are still in the list. The answer also stays IDYES, so only an empty
    // list proves that nothing was asked.
    m_messages.clear();
    EXPECT_TRUE(empty.OnOK());
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(m_app->GetDiscoverEntry("1.3.6.1.4.1.99.2"), "HUB AUTO ");
    EXPECT_EQ(files::GetPrivateProfileString("MAIL", "server", "", m_strIni), "mx");
}

TEST_F(DiscoverConf, PickersReplaceTheOidAndTheIcon) {
    CDiscoverConfDlg dlg;
    dlg.m_strSysOid = "1.3.6";
    dlg.m_strIcon = "HUB";
    dlg.OnInitDialog();
    // This hook hands its choice back through the reference; the symbol chooser below returns it.
    settings::SetMibPicker([](QWidget*, QString& strName) {
        EXPECT_EQ(strName, "1.3.6");
        strName = "netSnmpAgentOIDs";
        return true;
    });
    dlg.OnPickOid();
    EXPECT_EQ(dlg.m_pSysOid->text(), "netSnmpAgentOIDs");
    settings::SetSymbolChooser([](QWidget*, const QString& strCurrent) {
        EXPECT_EQ(strCurrent, "HUB");
        return QString("ROUTER");
    });
    dlg.OnChangeIcon();
    settings::SetSymbolChooser({});
    EXPECT_EQ(dlg.m_strIcon, "ROUTER");
}

TEST_F(DiscoverConf, LearnOpensTheEditorForTheNode) {
    ASSERT_TRUE(Doc().AddNode("R1", 10, 10, "ROUTER",
                              "{\nIPADDR 192.0.2.1\nSYSOID 1.3.6.1.4.1.99.9\nTROVIS sw24.trv\n"
                              "TRAFFIC cpu.trf\n}\n"));
    CNodePropertySheet sheet("ノードプロパティ");
    sheet.SetNode(Doc().FindObject("R1"));
    // Cancels the sheet at once. The sheet object outlives the run, so its page can still be used
    // below.
    AnswerNextDialog([](QDialog&) { return IDCANCEL; });
    sheet.DoModal();
    CNodeGenPage& page = sheet.m_genPage;
    // The filter leaves only the names with "trf" in them, whatever else the list offers.
    EXPECT_EQ(Items(page.m_pTraffic).filter("trf"), (QStringList{"cpu.trf", "if.trf"}));
    AnswerNextDialog([](QDialog& d) {
        auto& conf = As<CDiscoverConfDlg>(d);
        EXPECT_EQ(conf.m_pSysOid->text(), "1.3.6.1.4.1.99.9");
        EXPECT_EQ(conf.m_strIcon, "ROUTER");
        EXPECT_EQ(conf.m_pPanel->currentText(), "sw24.trv");
        EXPECT_EQ(conf.m_pTraffic->currentText(), "cpu.trf");
        return conf.OnOK() ? IDOK : IDCANCEL;
    });
    // click() runs the slot before it returns, so the handler must already be set and the entry is
    // stored by the next line.
    page.m_pLearn->click();
    EXPECT_EQ(m_app->GetDiscoverEntry("1.3.6.1.4.1.99.9"), "ROUTER sw24.trv cpu.trf");
}
