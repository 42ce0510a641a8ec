// The map property sheet: pages built when shown and applied only then, the receivers, the
// rule lists of the log page, the background preview colour, and the two dialog helpers.
#include "manager/model/CEventSink.h"
#include "manager/model/CMapDocHost.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/shell/CBackGrandSetup.h"
#include "manager/shell/CFolderDialog.h"
#include "manager/shell/CMapGenProperty.h"
#include "manager/shell/CMapLogNotfyProperty.h"
#include "manager/shell/CMapPropertySheet.h"
#include "manager/shell/ComputeAnchoredEdge.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/shell/ShellTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

namespace {

// Stands in for the trap, syslog and DHCP receivers. Its overrides append one text line with the
// argument to calls, so a test can compare the whole sequence, order included, with one list.
class FakeHost : public CMapDocHost {
public:
    // The call is recorded before the result is decided, so a refused restart still shows in
    // calls: port 70000 adds "trap 70000" and returns false.
    bool RestartTrapListener(uint32_t nPort) override {
        calls.push_back("trap " + std::to_string(nPort));
        return bTrapOk && nPort <= 65535; // as the real receivers: no port beyond 16 bits
    }
    bool StartSyslog(uint32_t nPort) override {
        calls.push_back("syslog " + std::to_string(nPort));
        return nPort <= 65535;
    }
    void StopSyslog() override { calls.push_back("syslog off"); }
    // Mode 0 starts whatever the flags say; mode 1 fails when bDhcpClientOk is cleared, which lets
    // a test fail one monitor and watch the other.
    bool StartDhcpMonitor(int nMode) override {
        calls.push_back("dhcp " + std::to_string(nMode));
        return nMode != 1 || bDhcpClientOk;
    }
    void StopDhcpMonitor(int nMode) override {
        calls.push_back("dhcp off " + std::to_string(nMode));
    }
    std::vector<std::string> calls;
    // Both flags start as true, so a test that wants a failure has to clear them before
    // ApplyToDocument runs.
    bool bTrapOk = true;
    bool bDhcpClientOk = true;
};

// Wires one document to a headless event sink and the fake host, and collects the message boxes.
// Tests edit the controls inside the modal loop, call ApplyToDocument afterwards, then look at the
// document, m_host.calls and m_messages.
class MapProperty : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_doc.SetEventSink(&m_sink);
        m_doc.SetHost(&m_host);
        // Answering with IDOK keeps a message box from waiting for a user. The texts are kept in
        // the order they appear, and the tests compare that order too.
        SetVirelMessageBoxAnswer([this](const QString& text, unsigned, const QString&) {
            m_messages.push_back(text.toStdString());
            return IDOK;
        });
    }
    void TearDown() override {
        // m_sink and m_host are declared after m_doc and are therefore destroyed before it. The
        // document must let go of both pointers here, while the objects still exist.
        m_doc.SetEventSink(nullptr);
        m_doc.SetHost(nullptr);
        ShellTest::TearDown();
    }
    // Runs the sheet with steps against it, then OK.
    int RunSheet(CMapPropertySheet& sheet, const std::function<void(CMapPropertySheet&)>& step) {
        // The timer is queued before DoModal and fires inside its event loop, when the sheet is
        // already on screen. Capturing by reference holds because RunSheet does not return until
        // DoModal does.
        QTimer::singleShot(0, [&] {
            step(sheet);
            // A step may close the sheet itself, and then there is nothing left to press.
            // Otherwise the button named "1" is OK. The step must leave input that OK accepts: a
            // refusal keeps the sheet open, and DoModal would not return.
            if (sheet.isVisible())
                sheet.findChild<QPushButton*>("1")->click();
        });
        return sheet.DoModal();
    }
    // Controls carry their resource number as object name. The search starts at the given page, so
    // a control with the same number on another page is not picked up. A wrong number is reported
    // with the id that was asked for.
    template <class W> static W* Control(QWidget* p, const char* id) {
        W* w = p->findChild<W*>(QString::fromLatin1(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }

    CVIRELDoc m_doc;
    CHeadlessEventSink m_sink;
    FakeHost m_host;
    std::vector<std::string> m_messages;
};

TEST_F(MapProperty, OnlyShownPagesApply) {
    m_doc.m_strBackground = "/x/bitmap/old.bmp";
    m_doc.m_nLogSize = 1000;
    m_doc.m_defTrapList = {"HIGH:coldStart:EXEC:c:\\x.exe a\t:"};
    // No radio button stands for this level. Button 1030 is checked instead, and OK then stores
    // "OFF" in place of the unknown text.
    m_doc.m_strBeepLevel = "WEIRD";
    CMapPropertySheet sheet(m_doc);
    sheet.LoadFromDocument();
    sheet.LogPage()->m_strLogSize = "5"; // never shown: must not reach the document
    ASSERT_EQ(RunSheet(sheet,
                       [&](CMapPropertySheet& s) {
                           // Opening the sheet shows the general page, so that one is built at
                           // once; the other two wait until their tab is chosen.
                           EXPECT_TRUE(s.GeneralPage()->IsBuilt());
                           EXPECT_FALSE(s.BackgroundPage()->IsBuilt());
                           EXPECT_FALSE(s.LogPage()->IsBuilt());
                           EXPECT_TRUE(Control<QRadioButton>(s.GeneralPage(), "1030")->isChecked());
                           // Entry 0 is stored as port 0, the value that turns the trap listener
                           // off.
                           Control<QComboBox>(s.GeneralPage(), "1215")->setCurrentIndex(0);
                           Control<QComboBox>(s.GeneralPage(), "1024")->setEditText("30");
                           // The stored mode is not the index of the entry: entry 5 ends up as
                           // mode 6 in the document.
                           Control<QComboBox>(s.GeneralPage(), "1212")->setCurrentIndex(5);
                       }),
              IDOK);
    sheet.ApplyToDocument();
    EXPECT_EQ(m_doc.m_nDefPollInt, 30);
    EXPECT_EQ(m_doc.m_nDefSnmpMode, 6);
    EXPECT_EQ(m_doc.m_nTrapPort, 0u);
    EXPECT_EQ(m_doc.m_strBeepLevel, "OFF");
    // The log page was loaded with its values but never shown, so the "5" written to its member is
    // dropped and the document keeps 1000.
    EXPECT_EQ(m_doc.m_nLogSize, 1000);
    EXPECT_EQ(m_doc.m_strBackground, "/x/bitmap/old.bmp");
    EXPECT_EQ(m_doc.m_defTrapList,
              (std::vector<std::string>{"HIGH:coldStart:EXEC:c:\\x.exe a\t:"}));
    EXPECT_TRUE(m_messages.empty());
    // Applying goes through the receivers in a fixed order. Trap port 0 is still passed to the
    // restart call, while syslog and the two DHCP modes have their own stop calls.
    EXPECT_EQ(m_host.calls,
              (std::vector<std::string>{"trap 0", "syslog off", "dhcp off 0", "dhcp off 1"}));
    EXPECT_TRUE(m_doc.IsModified());
    // Applying the sheet adds a single event to the map, however many values were changed.
    ASSERT_EQ(m_doc.m_eventList.size(), 1u);
    EXPECT_EQ(m_doc.m_eventList.back()->m_strText, "MAP属性変更");
    EXPECT_EQ(m_doc.m_eventList.back()->m_nType, 1);
}

TEST_F(MapProperty, ReceiversRestartAndFailuresAreShownButKept) {
    m_host.bTrapOk = false;
    m_host.bDhcpClientOk = false;
    CMapPropertySheet sheet(m_doc);
    sheet.LoadFromDocument();
    RunSheet(sheet, [&](CMapPropertySheet& s) {
        Control<QComboBox>(s.GeneralPage(), "1215")->setEditText("1162");
        Control<QComboBox>(s.GeneralPage(), "1190")->setEditText("514");
        // This one check box is stored as m_nDhcpMon 1 and starts both DHCP modes.
        Control<QCheckBox>(s.GeneralPage(), "1226")->setChecked(true);
    });
    sheet.ApplyToDocument();
    // The values the user entered stay in the document although their receivers refused to start;
    // a failure leads to a message, not to a rollback.
    EXPECT_EQ(m_doc.m_nTrapPort, 1162u);
    EXPECT_EQ(m_doc.m_nSyslogPort, 514u);
    EXPECT_EQ(m_doc.m_nDhcpMon, 1u);
    // When starting, mode 1 goes before mode 0, the reverse of the stopping order. The failure of
    // mode 1 does not keep mode 0 from being tried.
    EXPECT_EQ(m_host.calls,
              (std::vector<std::string>{"trap 1162", "syslog 514", "dhcp 1", "dhcp 0"}));
    EXPECT_EQ(m_messages, (std::vector<std::string>{"TRAP受信できません。",
                                                    "DHCPクライアント側モニタができません。"}));
}

TEST_F(MapProperty, PortsBeyondRangeAreKeptAndTheirRestartFails) {
    CMapPropertySheet sheet(m_doc);
    sheet.LoadFromDocument();
    RunSheet(sheet, [&](CMapPropertySheet& s) {
        // 70000 does not fit in 16 bits and would turn into 4464 if it were cut down. It has to
        // reach the document and the host unchanged so that the restart fails visibly.
        Control<QComboBox>(s.GeneralPage(), "1215")->setEditText("70000");
        // The digits at the front count and the rest is ignored, so "99999x" is read as 99999.
        Control<QComboBox>(s.GeneralPage(), "1190")->setEditText("99999x");
    });
    sheet.ApplyToDocument();
    EXPECT_EQ(m_doc.m_nTrapPort, 70000u);
    EXPECT_EQ(m_doc.m_nSyslogPort, 99999u);
    EXPECT_EQ(m_host.calls,
              (std::vector<std::string>{"trap 70000", "syslog 99999", "dhcp off 0", "dhcp off 1"}));
    // The refused trap port does not end the applying: syslog is still tried and reports its own
    // failure.
    EXPECT_EQ(m_messages,
              (std::vector<std::string>{"TRAP受信できません。", "syslog受信できません。"}));
}

TEST_F(MapProperty, SoundMissingFromTheWavFolderIsKept) {
    m_doc.m_strBeepSound = "not-installed.wav";
    CMapPropertySheet sheet(m_doc);
    sheet.LoadFromDocument();
    RunSheet(sheet, [&](CMapPropertySheet& s) {
        // The box must show the stored name even though there is no such file to list. OK writes
        // back what the box shows, so any other text here would replace the map's sound.
        EXPECT_EQ(Control<QComboBox>(s.GeneralPage(), "1031")->currentText(), "not-installed.wav");
    });
    sheet.ApplyToDocument();
    EXPECT_EQ(m_doc.m_strBeepSound, "not-installed.wav");
}

// The map keeps the default password and the mail login as one word each: a blank is
// refused before anything is stored, on the page that holds it.
TEST_F(MapProperty, PasswordsWithABlankAreRefused) {
    m_doc.m_strDefPasswd = "kept";
    CMapPropertySheet sheet(m_doc);
    sheet.LoadFromDocument();
    int nTries = 0;
    ASSERT_EQ(RunSheet(sheet,
                       [&](CMapPropertySheet& s) {
                           Control<QLineEdit>(s.GeneralPage(), "1155")->setText("my secret");
                           // This OK is refused with a message and leaves the sheet open, so the
                           // step simply carries on. The click in RunSheet comes later and is the
                           // one that closes the sheet.
                           s.findChild<QPushButton*>("1")->click();
                           ++nTries;
                           EXPECT_TRUE(s.isVisible()) << "refused";
                           // The correction is needed for the second OK. With the blank still
                           // there it would be refused again and the modal loop would go on.
                           Control<QLineEdit>(s.GeneralPage(), "1155")->setText("mysecret");
                       }),
              IDOK);
    // The count shows that the step ran to its end once, so the single message belongs to the
    // first click and the second was accepted.
    EXPECT_EQ(nTries, 1);
    EXPECT_EQ(m_messages, std::vector<std::string>{"ユーザ名とパスワードに空白は使えません。"});
    sheet.ApplyToDocument();
    EXPECT_EQ(m_doc.m_strDefPasswd, "mysecret");
}

TEST_F(MapProperty, CancelChangesNothing) {
    m_doc.m_defAlarmList = {"HIGH_NOR:MAIL:a@b\tt\tb\t:x"};
    CMapPropertySheet sheet(m_doc);
    sheet.LoadFromDocument();
    QTimer::singleShot(0, [&] {
        // The log page has to be shown first: its lists are filled when the page is built, and row
        // 0 would not be there before that.
        sheet.Tabs()->setCurrentIndex(2);
        sheet.LogPage()->AlarmList()->topLevelItem(0)->setSelected(true);
        sheet.LogPage()->OnDeleteAlarmRules();
        // The button named "2" is Cancel, and DoModal then returns IDCANCEL.
        sheet.findChild<QPushButton*>("2")->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // ApplyToDocument is not called here. Deleting the rule changed the page's list alone, and
    // closing the sheet must not write anything back by itself.
    EXPECT_EQ(m_doc.m_defAlarmList.size(), 1u);
    EXPECT_TRUE(m_host.calls.empty());
    EXPECT_FALSE(m_doc.IsModified());
}

// A trap line is level, trap id, action and definition, parted by the first three colons, then a
// tab and a colon before the search text. Later colons belong to the definition, which is how
// "c:\\tools\\run.exe" stays in one piece.
TEST(RuleLines, SplitAndJoin) {
    struct TrapCase {
        const char* line;
        std::vector<std::string> cells;
        // The line expected from joining the cells again; null means that it equals the input.
        const char* back;
    };
    // In the mail rule the tabs part the subject and body and stay inside the definition, because
    // just a tab followed by a colon ends it. A line without that mark gets it when joined.
    // "LOG:x" lacks three fields, which are read as empty, so it comes back as "LOG:x::\t:".
    const TrapCase traps[] = {
        {"HIGH:coldStart:EXEC:c:\\tools\\run.exe $IP\t:sw.*",
         {"HIGH", "coldStart", "EXEC", "c:\\tools\\run.exe $IP", "sw.*"},
         nullptr},
        {"LOW:linkDown:MAIL:a@b\tsub\tbody",
         {"LOW", "linkDown", "MAIL", "a@b\tsub\tbody", ""},
         "LOW:linkDown:MAIL:a@b\tsub\tbody\t:"},
        {"LOG:x", {"LOG", "x", "", "", ""}, "LOG:x::\t:"},
    };
    for (const auto& c : traps) {
        const auto r = CMapLogNotfyProperty::SplitTrapRule(c.line);
        EXPECT_EQ((std::vector<std::string>{r.strLevel, r.strTrapId, r.strAction, r.strDefinition,
                                            r.strSearch}),
                  c.cells);
        EXPECT_EQ(CMapLogNotfyProperty::JoinTrapRule(r), c.back ? c.back : c.line);
    }
    // An alarm line has no trap id, so it is split at the first two colons, and the colon of "d:"
    // falls into the definition.
    const auto a = CMapLogNotfyProperty::SplitAlarmRule("HIGH_NOR:EXEC:d:\\a.bat");
    EXPECT_EQ(a.strLevel, "HIGH_NOR");
    EXPECT_EQ(a.strDefinition, "d:\\a.bat");
    EXPECT_EQ(a.strSearch, "");
    EXPECT_EQ(CMapLogNotfyProperty::JoinAlarmRule(a), "HIGH_NOR:EXEC:d:\\a.bat\t:");
}

TEST_F(MapProperty, LogPageRewritesRulesAndChecksTheTestButtons) {
    m_doc.m_defTrapList = {"HIGH:coldStart:EXEC:c:\\x.exe\t:a", "LOW:warmStart:MAIL:m\t:"};
    m_doc.m_defAlarmList = {"LOG:EXEC:cmd"};
    m_doc.m_strSmtpServer = "mail.example";
    m_doc.m_strMailFrom = "me@example";
    CMapPropertySheet sheet(m_doc);
    sheet.LoadFromDocument();
    RunSheet(sheet, [&](CMapPropertySheet& s) {
        s.Tabs()->setCurrentIndex(2);
        CMapLogNotfyProperty* p = s.LogPage();
        EXPECT_FALSE(Control<QPushButton>(p, "1167")->isEnabled());
        EXPECT_FALSE(Control<QPushButton>(p, "1172")->isEnabled());
        // Column 3 holds the definition, after level, trap id and action.
        EXPECT_EQ(p->TrapList()->topLevelItem(0)->text(3).toStdString(), "c:\\x.exe");
        // No recipient has been given yet, so the test mail stops at its first check.
        p->OnTestSend();
        Control<QLineEdit>(p, "1045")->setText("ops@example");
        // Field 1043 holds the mail server. With a recipient present the first check passes, and
        // the emptied server now brings the second message.
        Control<QLineEdit>(p, "1043")->clear();
        p->OnTestSend();
        // The test save has a check of its own: with no folder to save to, it reports that and
        // ends.
        p->OnTestSave();
        // Row 0 is the coldStart rule, so the warmStart rule is the one that must be left after
        // applying.
        p->TrapList()->topLevelItem(0)->setSelected(true);
        p->OnDeleteTrapRules();
        // Text that is no number is stored as 0, which m_nLogSize shows after applying.
        Control<QComboBox>(p, "1046")->setEditText("abc");
        EXPECT_FALSE(Control<QLineEdit>(p, "1049")->isEnabled());
        // Field 1049 can be used once entry 2 is chosen in this box. Here the stored value equals
        // the index, unlike the SNMP mode of the general page.
        Control<QComboBox>(p, "1197")->setCurrentIndex(2);
        EXPECT_TRUE(Control<QLineEdit>(p, "1049")->isEnabled());
    });
    EXPECT_EQ(m_messages,
              (std::vector<std::string>{"レポートの送信先を指定してください。",
                                        "電子メール設定が無効です。設定を一度保存してください。",
                                        "レポートの保存先を指定してください。"}));
    sheet.ApplyToDocument();
    EXPECT_EQ(m_doc.m_defTrapList, (std::vector<std::string>{"LOW:warmStart:MAIL:m\t:"}));
    // Nobody edited this rule, yet it changes: a page that was shown writes its lists back through
    // split and join, which adds the closing tab and colon.
    EXPECT_EQ(m_doc.m_defAlarmList, (std::vector<std::string>{"LOG:EXEC:cmd\t:"}));
    EXPECT_EQ(m_doc.m_nLogSize, 0);
    EXPECT_EQ(m_doc.m_nMailAuth, 2);
    EXPECT_EQ(m_doc.m_strSmtpServer, "");
}

TEST_F(MapProperty, ReportFolderChoice) {
    namespace fs = std::filesystem;
    const std::string dir = m_folder->File("reports");
    fs::create_directories(dir);
    std::string answer;
    std::string initial;
    // The chooser is shared by the whole process and takes the place of the real dialog. It
    // captures locals by reference, so it has to be removed before the test returns.
    CFolderDialog::SetChooser([&](const std::string& title, const std::string& start) {
        EXPECT_EQ(title, "ログ保存フォルダ");
        initial = start;
        return answer;
    });
    CMapLogNotfyProperty page(m_doc);
    // The page is used here without a sheet. The member must be set before OnInitDialog, which
    // carries it into the control.
    page.m_strLogSaveDir = "/old/";
    page.OnInitDialog();
    // This folder is never created. Choosing it leaves the field at "/old/", the folder the dialog
    // was also told to start from.
    answer = m_folder->File("missing");
    page.OnBrowseFolder();
    EXPECT_EQ(initial, "/old/");
    EXPECT_EQ(Control<QLineEdit>(&page, "1048")->text().toStdString(), "/old/");
    answer = dir;
    page.OnBrowseFolder();
    // The chosen path gets a closing slash, the form in which the page keeps its folder.
    EXPECT_EQ(Control<QLineEdit>(&page, "1048")->text().toStdString(), dir + "/");
    answer.clear(); // cancelled
    page.OnBrowseFolder();
    EXPECT_EQ(Control<QLineEdit>(&page, "1048")->text().toStdString(), dir + "/");
    CFolderDialog::SetChooser({});
}

TEST_F(MapProperty, BackgroundAutoColourFollowsColourOrPicture) {
    CBackGrandSetup page;
    // Blanks around the numbers are accepted when reading, and the colour is written back without
    // them as "10,20,30".
    page.m_strBackColor = " 10 , 20,30";
    page.OnInitDialog();
    page.OnAutoColor();
    EXPECT_EQ(Control<QLineEdit>(&page, "1363")->text(), "10,20,30");
    // With neither a readable colour nor a picture to take one from, the automatic colour is
    // white.
    Control<QLineEdit>(&page, "1363")->setText("not a colour");
    page.OnAutoColor();
    EXPECT_EQ(Control<QLineEdit>(&page, "1363")->text(), "255,255,255");
    QComboBox* pFile = Control<QComboBox>(&page, "1006");
    EXPECT_EQ(pFile->currentText(), ""); // the empty entry: no picture
    // The three are left unset because ParseColor fills them; g is read after a call that
    // succeeded.
    int r, g, b;
    EXPECT_FALSE(CBackGrandSetup::ParseColor("1,2", r, g, b));
    // A part must lie in 0 to 255 and there must be three of them, so 300 is refused here and the
    // missing third part above. The next call uses both ends of the range.
    EXPECT_FALSE(CBackGrandSetup::ParseColor("1,2,300", r, g, b));
    EXPECT_TRUE(CBackGrandSetup::ParseColor("0,128,255", r, g, b));
    EXPECT_EQ(g, 128);
}

// A quoted name runs to its closing quote and may hold blanks; an unquoted one ends at the first
// blank. Where that end is missing, as in "/opt/unclosed" or a bare "run.sh", the file dialog
// starts with "*.EXE".
TEST(GenPage, InitialProgramName) {
    EXPECT_EQ(CMapGenProperty::InitialProgramName("\"/opt/my tool\" -x"), "/opt/my tool");
    EXPECT_EQ(CMapGenProperty::InitialProgramName("\"/opt/unclosed"), "*.EXE");
    EXPECT_EQ(CMapGenProperty::InitialProgramName("run.sh $MAPSTAT"), "run.sh");
    EXPECT_EQ(CMapGenProperty::InitialProgramName("run.sh"), "*.EXE");
}

TEST_F(MapProperty, AnchoredEdges) {
    QWidget dlg;
    dlg.resize(400, 300);
    QWidget button(&dlg);
    button.setObjectName("1001");
    // The left edge 320 and the top edge 250 are what the last two cases measure from.
    button.setGeometry(320, 250, 70, 24);
    struct Case {
        bool vertical;
        int start, anchor, value, extent, edge;
    };
    // An anchor is one of two constants or the number of a sibling control. At the client edge the
    // margin is taken off the new extent: 500 - 10 = 490. With its own size the start is added:
    // 320 + 70 = 390. Before button 1001 the gap comes off the button's edge: 320 - 8 = 312 across
    // and 250 - 6 = 244 down.
    const Case cases[] = {
        {false, 10, kAnchorClientEdge, 10, 500, 490}, // stretches, keeps its margin
        {true, 10, kAnchorClientEdge, 60, 400, 340},
        {false, 320, kAnchorOwnSize, 70, 500, 390}, // keeps its width
        {false, 10, 1001, 8, 500, 312},             // a gap before the button
        {true, 10, 1001, 6, 500, 244},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeAnchoredEdge(&dlg, c.vertical, c.start, c.anchor, c.value, c.extent),
                  c.edge);
}

} // namespace
