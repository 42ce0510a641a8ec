// The map dialogs driven as a user would: members in, controls set, OK pressed, members out,
// and the messages of refused input.
#include "manager/model/CEventSink.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/netsvc/CUpdateCheck.h"
#include "manager/shell/CAboutDlg.h"
#include "manager/shell/CAddModSubNet.h"
#include "manager/shell/CAddModTap.h"
#include "manager/shell/CAddModWan.h"
#include "manager/shell/CCheckUpdateDlg.h"
#include "manager/shell/CEventDispDlg.h"
#include "manager/shell/CExeCmdDlg.h"
#include "manager/shell/CGridSetupDlg.h"
#include "manager/shell/CIfIndexSelect.h"
#include "manager/shell/CSetAck.h"
#include "manager/shell/CSplash.h"
#include "manager/shell/CSymbolSelPage.h"
#include "manager/shell/CSymbolSelSheet.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/SetupValues.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/shell/ShellTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>

#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include <filesystem>

namespace {

// Fixture for dialogs that work on a document. A test fills m_doc, sets the dialog's public
// members as a caller would, runs it through Drive, then checks three traces: the changed
// document, the log lines from EventTexts and the message texts caught in m_messages.
class MapDialogs : public ShellTest {
protected:
    // The base setup runs first because the document and dialogs rely on the shell test
    // environment. The message box is answered by a lambda, so refused input returns IDOK at once
    // instead of waiting for a user, and its text is kept in order for the test. The lambda
    // captures this and must not be called after the fixture is gone.
    void SetUp() override {
        ShellTest::SetUp();
        m_doc.SetEventSink(&m_sink);
        SetVirelMessageBoxAnswer([this](const QString& text, unsigned, const QString&) {
            m_messages.push_back(text.toStdString());
            return IDOK;
        });
    }
    void TearDown() override {
        // m_sink is declared after m_doc and so is destroyed before it. Detaching it here keeps
        // the document from holding a pointer to a dead sink while it is torn down itself.
        m_doc.SetEventSink(nullptr);
        ShellTest::TearDown();
    }
    // Runs steps against the open dialog, one event-loop turn apart; the last must close it.
    template <class Dlg> int Drive(Dlg& dlg, std::vector<std::function<void(Dlg&)>> steps) {
        // The steps are shared between the runner and its queued timers, so they stay alive
        // whichever of them is released last.
        auto pSteps = std::make_shared<std::vector<std::function<void(Dlg&)>>>(std::move(steps));
        // The runner has to schedule itself, so it holds a shared pointer to its own function.
        // That is a reference cycle, and it is broken by clearing the function once DoModal has
        // returned.
        auto pNext = std::make_shared<std::function<void(size_t)>>();
        *pNext = [&dlg, pSteps, pNext](size_t i) {
            // This is the turn after the last step. A dialog that is still visible would keep
            // DoModal waiting forever, so the failure is recorded and the dialog rejected to let
            // the test go on.
            if (i >= pSteps->size()) {
                if (dlg.isVisible()) {
                    ADD_FAILURE() << "dialog still open after the last step";
                    dlg.reject();
                }
                return;
            }
            // A hidden dialog means an earlier step closed it too soon. The run ends here without
            // scheduling another step, so later steps never act on a closed dialog.
            if (!dlg.isVisible()) {
                ADD_FAILURE() << "dialog closed before step " << i;
                return;
            }
            (*pSteps)[i](dlg);
            // A zero timer puts the next step in a new turn of the event loop, after the current
            // step and its click handlers have returned. The function may have been cleared by
            // then, if the dialog closed in between, and the timer then does nothing.
            QTimer::singleShot(0, [pNext, i] {
                if (*pNext)
                    (*pNext)(i + 1);
            });
        };
        // The first step must be queued before DoModal, because that call blocks until the dialog
        // closes. Its own event loop is what fires the timer.
        QTimer::singleShot(0, [pNext] { (*pNext)(0); });
        const int nResult = dlg.DoModal();
        *pNext = nullptr;
        return nResult;
    }
    template <class W> static W* Control(QWidget& dlg, const char* id) {
        // Controls are found by object name, which is a number kept as text: "1" is OK and "2" is
        // Cancel. The widget must also be of type W, or the lookup gives null. EXPECT_NE is used
        // because an ASSERT cannot leave a function that returns a value.
        W* p = dlg.findChild<W*>(QString::fromLatin1(id));
        EXPECT_NE(p, nullptr) << id;
        return p;
    }
    // QPushButton::click does nothing on a disabled button, so a step that presses one has no
    // effect and reports no error here.
    static void Click(QWidget& dlg, const char* id) { Control<QPushButton>(dlg, id)->click(); }
    static void Type(QWidget& dlg, const char* id, const char* text) {
        QLineEdit* p = Control<QLineEdit>(dlg, id);
        p->setText(QString::fromUtf8(text));
        // setText emits textChanged but not textEdited, which Qt keeps for real typing. It is
        // emitted by hand so that handlers bound to user edits run as well.
        emit p->textEdited(p->text());
    }
    // Appends to the end of the log, so tests add events from oldest to newest. The returned
    // reference points at the object owned by the list and is valid only while that entry stays in
    // it.
    CEventLog& AddEvent(int64_t t, int level, int type, const std::string& node,
                        const std::string& text) {
        auto p = std::make_unique<CEventLog>();
        p->Set(t, level, type, node, text);
        CEventLog& e = *p;
        m_doc.m_eventList.push_back(std::move(p));
        return e;
    }
    // Joins node and text as "node|text", so one comparison checks the content, the order and the
    // number of log entries.
    std::vector<std::string> EventTexts() const {
        std::vector<std::string> out;
        for (const auto& p : m_doc.m_eventList)
            out.push_back(p->m_strNode + "|" + p->m_strText);
        return out;
    }

    CVIRELDoc m_doc;
    CHeadlessEventSink m_sink;
    std::vector<std::string> m_messages;
};

const char* const kBadName = "名前に使用できない文字があります。(空白,:;)";

// ---- Event detail

TEST(EventDetailText, ReadableTextByType) {
    struct Case {
        int type;
        const char* text;
        const char* shown;
    };
    // Type 3 is trimmed, split at tabs, and gets readable labels for the two known variable names.
    // Type 4 takes the first word as priority and the second as facility, with the rest as
    // message; with two words the second gets no label, and a single word stays as it is. Type 1
    // only turns tabs into line breaks, and an existing CRLF is not doubled.
    const Case cases[] = {
        {3, "  10.0.0.1\tsysUpTime.0=Timeticks: (5) 0:00:00.05\tsnmpTrapOID.0=coldStart  ",
         "10.0.0.1\r\nタイムスタンプ（エージェント起動からの経過時間(1/100秒単位))=Timeticks: (5) "
         "0:00:00.05\r\nTRAP種別=coldStart"},
        {4, "err daemon disk\tfull", "優先度: err\r\n機能: daemon\r\nメッセージ:\r\ndisk\r\nfull"},
        {4, "err daemon", "優先度: err\r\ndaemon"},
        {4, "lonely", "lonely"},
        {1, "a\tb\r\nc", "a\r\nb\r\nc"},
    };
    for (const Case& c : cases) {
        CEventLog e;
        e.Set(0, 0, c.type, "n", c.text);
        EXPECT_EQ(CEventDispDlg::MakeEventText(e), c.shown) << c.text;
    }
    // The distance is 86490 seconds: one day, no hours, one minute and 30 seconds. Hours, minutes
    // and seconds are padded to two digits, the days are not.
    EXPECT_EQ(CEventDispDlg::FormatDistance(1000 + 86400 + 90, 1000), "1日00時間01分30秒");
    // Here the first time is the earlier one. The result carries no sign, so the order of the two
    // arguments does not matter to the text.
    EXPECT_EQ(CEventDispDlg::FormatDistance(0, 3 * 86400 + 11 * 3600 + 5), "3日11時間00分05秒");
}

// Button 1249 steps to newer events and 1238 to older ones. Field 1236 shows the distance from the
// base event, whichever event is on display, and is empty on the base itself.
TEST_F(MapDialogs, EventDetailStepsAndKeepsTheBase) {
    m_doc.AddNode("r1", 10, 10, "ROUTER", "{\nIPADDR 10.0.0.1\n}\n");
    const int64_t tBase = 1700000000;
    // The times are chosen for the distance field: this entry lies 86490 seconds before the base
    // and is shown as "1日00時間01分30秒", while the newest lies 10 seconds after it.
    AddEvent(tBase - 86400 - 90, 2, 1, "r1", "oldest r1");
    AddEvent(tBase - 50, 1, 1, "other", "middle");
    CEventLog& base = AddEvent(tBase, 0, 1, "r1", "base");
    AddEvent(tBase + 10, 0, 1, "other", "newest");

    CEventDispDlg dlg;
    dlg.m_pDoc = &m_doc;
    dlg.m_pBaseEvent = &base;
    auto text = [](CEventDispDlg& d, const char* id) {
        return Control<QLineEdit>(d, id)->text().toStdString();
    };
    Drive<CEventDispDlg>(
        dlg, {
                 [&](CEventDispDlg& d) {
                     EXPECT_EQ(text(d, "1071"), "r1");
                     EXPECT_EQ(text(d, "1100"), "10.0.0.1");
                     EXPECT_EQ(text(d, "1236"), "");
                     EXPECT_EQ(Control<QPlainTextEdit>(d, "1244")->toPlainText().toStdString(),
                               "base");
                     // The dialog opens on the base event, where 1254 has nothing to do and is
                     // disabled.
                     EXPECT_FALSE(Control<QPushButton>(d, "1254")->isEnabled());
                     Click(d, "1249");
                 },
                 [&](CEventDispDlg& d) {
                     EXPECT_EQ(text(d, "1071"), "other");
                     // The node "other" is not in the document, so there is no address to show,
                     // although the event still carries the node name.
                     EXPECT_EQ(text(d, "1100"), "");
                     EXPECT_EQ(text(d, "1236"), "0日00時間00分10秒");
                     EXPECT_FALSE(Control<QPushButton>(d, "1249")->isEnabled());
                     // Two steps back from "newest" pass over "base" and land on "middle". Both
                     // clicks run in the same turn, so the dialog must update its position at
                     // once.
                     Click(d, "1238");
                     Click(d, "1238");
                 },
                 [&](CEventDispDlg& d) {
                     EXPECT_EQ(Control<QPlainTextEdit>(d, "1244")->toPlainText().toStdString(),
                               "middle");
                     // Goes back to the base before the same-node filter is switched on, so that
                     // the filter works with "r1" and not with "other".
                     Click(d, "1249");
                     Control<QCheckBox>(d, "1240")->setChecked(true);
                     Click(d, "1238"); // same node: skips "middle"
                 },
                 [&](CEventDispDlg& d) {
                     EXPECT_EQ(Control<QPlainTextEdit>(d, "1244")->toPlainText().toStdString(),
                               "oldest r1");
                     EXPECT_EQ(text(d, "1236"), "1日00時間01分30秒");
                     // With the filter on, the buttons follow the filtered list: nothing older
                     // exists for r1, but "base" is a newer entry for it.
                     EXPECT_FALSE(Control<QPushButton>(d, "1238")->isEnabled());
                     EXPECT_TRUE(Control<QPushButton>(d, "1249")->isEnabled());
                     // The entry shown goes from the log while the dialog is open.
                     m_doc.m_eventList.pop_front();
                     // pop_front has destroyed the event on display, so the dialog must not read
                     // it through a kept pointer. Only the disabled button is checked afterwards,
                     // not the text shown.
                     Click(d, "1249");
                     EXPECT_FALSE(Control<QPushButton>(d, "1249")->isEnabled());
                     Click(d, "1");
                 },
             });
}

// ---- WAN, subnet, BUS/RING

TEST_F(MapDialogs, WanRefusesBadAndDuplicateNames) {
    // Exists beforehand to provoke the duplicate message. Its address is compared at the end to
    // show that the refused add did not overwrite it.
    m_doc.AddSymbol("WAN", "taken", 0, 0, "WAN", "1.0.0.0/8");
    CAddModWan dlg;
    dlg.m_pDoc = &m_doc;
    dlg.m_x = 40;
    dlg.m_y = 50;
    const int nResult =
        Drive<CAddModWan>(dlg, {
                                   [&](CAddModWan& d) {
                                       EXPECT_FALSE(Control<QPushButton>(d, "1")->isEnabled());
                                       EXPECT_FALSE(Control<QPushButton>(d, "1015")->isEnabled());
                                       Type(d, "1010", "my wan");
                                       // Any text enables OK, even a name with a space. The
                                       // characters are checked only when OK is pressed, which
                                       // leaves the dialog open for the next attempt.
                                       EXPECT_TRUE(Control<QPushButton>(d, "1")->isEnabled());
                                       Click(d, "1");
                                   },
                                   [&](CAddModWan& d) {
                                       Type(d, "1010", "taken");
                                       Click(d, "1");
                                   },
                                   [&](CAddModWan& d) {
                                       Type(d, "1010", "my_wan");
                                       Type(d, "1016", "10.0.0.0/8");
                                       Click(d, "1");
                                   },
                               });
    EXPECT_EQ(nResult, IDOK);
    // The two refusals appear in the order of the attempts, and the third name adds no message.
    EXPECT_EQ(m_messages, (std::vector<std::string>{kBadName, "重複した名前が使用されています。"}));
    const CNodeNetwork* p = m_doc.FindObject("my_wan");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_strKind, "WAN");
    EXPECT_EQ(p->m_strAddress, "10.0.0.0/8");
    EXPECT_EQ(p->m_x, 40);
    EXPECT_EQ(m_doc.FindObject("taken")->m_strAddress, "1.0.0.0/8");
    // Refused attempts leave no trace in the log; only the successful add writes an entry.
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{"my_wan|WAN追加"}));
}

TEST_F(MapDialogs, WanModifyRenamesAndReportsAFailure) {
    m_doc.AddSymbol("WAN", "w1", 0, 0, "WAN", "a");
    m_doc.AddSymbol("WAN", "w2", 0, 0, "WAN", "b");
    CAddModWan dlg;
    dlg.m_pDoc = &m_doc;
    // Zero selects modify mode, in which m_strName names the existing symbol to change.
    dlg.m_bAdd = 0;
    dlg.m_strName = "w1";
    dlg.m_strAddress = "a";
    EXPECT_EQ(Drive<CAddModWan>(dlg, {
                                         [&](CAddModWan& d) {
                                             // "w2" belongs to another symbol, so the document
                                             // refuses the rename. In modify mode this is reported
                                             // as a failed update, not with the duplicate-name
                                             // message of the add case, and the dialog stays open.
                                             Type(d, "1010", "w2");
                                             Click(d, "1");
                                         },
                                         [&](CAddModWan& d) {
                                             Type(d, "1010", "w3");
                                             Click(d, "1");
                                         },
                                     }),
              IDOK);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"シンボル更新に失敗しました。"}));
    EXPECT_FALSE(m_doc.ObjectExists("w1"));
    EXPECT_TRUE(m_doc.ObjectExists("w3"));
    // The document logs the rename itself; the dialog adds nothing.
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{"w3|名前変更 古い名前=w1"}));
}

TEST_F(MapDialogs, SubnetNeedsNameAndMapFile) {
    CAddModSubNet dlg;
    dlg.m_pDoc = &m_doc;
    const std::string chosen = m_folder->File("maps/b.vrm");
    // Stands in for the file selection dialog, which would block the test. The lambda refers to
    // the local path, so that string must outlive the dialog's run.
    dlg.SetFileChooser([&] { return QString::fromStdString(chosen); });
    EXPECT_EQ(Drive<CAddModSubNet>(
                  dlg, {
                           [&](CAddModSubNet& d) {
                               Type(d, "1010", "s1");
                               Click(d, "1"); // no map file: stays open silently
                           },
                           [&](CAddModSubNet& d) {
                               Click(d, "1323");
                               EXPECT_EQ(Control<QLineEdit>(d, "1013")->text().toStdString(),
                                         chosen);
                               Click(d, "1");
                           },
                       }),
              IDOK);
    EXPECT_TRUE(m_messages.empty());
    ASSERT_TRUE(m_doc.ObjectExists("s1"));
    EXPECT_EQ(m_doc.FindObject("s1")->m_strKind, "SUBNET");
    // For a subnet, the address field of the object holds the path of the map file.
    EXPECT_EQ(m_doc.FindObject("s1")->m_strAddress, chosen);
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{"s1|サブネット追加"}));
}

TEST(TapBody, BusRowsAndRingCircle) {
    std::string bus = "\n{";
    // A bus row holds ten taps, 64 apart, starting at the given x: 100 + 9 * 64 = 676.
    const int xs[] = {100, 164, 228, 292, 356, 420, 484, 548, 612, 676};
    for (int i = 0; i < 10; ++i)
        bus += "\nTAP " + std::to_string(i) + " " + std::to_string(xs[i]) + " 100";
    // The second row lies 96 lower and runs from right to left, so tap 10 sits directly under tap
    // 9 at x 676 and tap 11 follows at 612.
    bus += "\nTAP 10 676 196\nTAP 11 612 196\n}\n";
    // The whole body is compared as text, so line breaks, braces and the order of the taps are
    // part of what is fixed here.
    EXPECT_EQ(CAddModTap::MakeTapBody("BUS", 12, 100, 100), bus);
    // Three taps lie on a circle around (94, 94) with radius 30, starting at the left and going
    // over the top. Tap 1 is at 94 + 15 = 109 and 94 - 25.98, rounded to 68; tap 2 mirrors it at
    // 119.98, rounded to 120.
    EXPECT_EQ(CAddModTap::MakeTapBody("RING", 3, 0, 0),
              "\n{\nTAP 0 64 94\nTAP 1 109 68\nTAP 2 109 120\n}\n");
    EXPECT_EQ(CAddModTap::MakeTapBody("BUS", 0, 5, 5), "\n{\n}\n");
    // A negative count is treated like zero and gives an empty but well-formed body.
    EXPECT_EQ(CAddModTap::MakeTapBody("RING", -3, 5, 5), "\n{\n}\n");
}

TEST_F(MapDialogs, BusRingAddAndModify) {
    CAddModTap add;
    add.m_pDoc = &m_doc;
    add.m_bAdd = 1;
    add.m_x = 100;
    add.m_y = 100;
    EXPECT_EQ(Drive<CAddModTap>(add, {
                                         [&](CAddModTap& d) {
                                             // Control 1181 is offered only when modifying, so it
                                             // is hidden here and visible in the third dialog.
                                             EXPECT_TRUE(Control<QCheckBox>(d, "1181")->isHidden());
                                             EXPECT_EQ(Control<QComboBox>(d, "1017")->currentText(),
                                                       "2");
                                             Type(d, "1010", "lan:1");
                                             Click(d, "1");
                                         },
                                         [&](CAddModTap& d) {
                                             Type(d, "1010", "lan1");
                                             Click(d, "1");
                                         },
                                     }),
              IDOK);
    EXPECT_EQ(m_messages, (std::vector<std::string>{kBadName}));
    // The count comes from the combo box default of 2, as the test never touches it. The kind was
    // left at its default too, which the log entry shows to be BUS.
    EXPECT_EQ(m_doc.GetTapCount("lan1"), 2);
    EXPECT_FALSE(m_doc.ObjectExists("lan:1"));
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{"lan1|BUS追加"}));

    CAddModTap dup;
    dup.m_pDoc = &m_doc;
    dup.m_strKind = "RING";
    // Names are unique across kinds, so a RING cannot take the name of the BUS added above. The
    // refusal keeps the dialog open, and the second step has to cancel it.
    dup.m_strName = "lan1";
    EXPECT_EQ(Drive<CAddModTap>(dup, {[&](CAddModTap& d) { Click(d, "1"); },
                                      [&](CAddModTap& d) { Click(d, "2"); }}),
              IDCANCEL);
    EXPECT_EQ(m_messages.back(), "重複した名前があります。");

    CAddModTap mod;
    mod.m_pDoc = &m_doc;
    mod.m_bAdd = 0;
    mod.m_strName = "lan1";
    EXPECT_EQ(Drive<CAddModTap>(mod, {[&](CAddModTap& d) {
                                    EXPECT_EQ(Control<QComboBox>(d, "1017")->currentText(), "2");
                                    // The number of taps can be chosen only when adding. In modify
                                    // mode it is shown but locked, and the rename below keeps both
                                    // taps.
                                    EXPECT_FALSE(Control<QComboBox>(d, "1017")->isEnabled());
                                    EXPECT_FALSE(Control<QCheckBox>(d, "1181")->isHidden());
                                    Type(d, "1010", "lan2");
                                    Click(d, "1");
                                }}),
              IDOK);
    EXPECT_TRUE(m_doc.ObjectExists("lan2"));
    EXPECT_EQ(m_doc.GetTapCount("lan2"), 2);
}

// ---- Symbol selection

TEST_F(MapDialogs, SymbolSheetBuildsShownPagesAndAppliesOnlyThose) {
    namespace fs = std::filesystem;
    // The name endings matter, not the pictures: icons are sorted to the pages by endings such as
    // "_RT" and "_CO". The copies must exist before LoadIcons reads the folder.
    for (const char* name : {"CORE_RT.ico", "ACME_CO.ico"})
        fs::copy_file(Program("ICON/DEFAULT.ico"), Program(std::string("ICON/") + name));
    CVIRELApp app;
    ASSERT_TRUE(app.LoadIcons(m_folder->Path()));
    auto names = [](CSymbolSelPage* p) {
        std::vector<std::string> out;
        for (int i = 0; i < p->List()->count(); ++i)
            out.push_back(p->List()->item(i)->text().toStdString());
        return out;
    };
    auto select = [](CSymbolSelPage* p, const char* name) {
        const auto items = p->List()->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        // ASSERT_EQ leaves only this lambda, so a missing icon is recorded as a failure but the
        // calling step continues.
        ASSERT_EQ(items.size(), 1);
        items.front()->setSelected(true);
    };
    CSymbolSelSheet sheet("シンボル選択", nullptr, 2);
    EXPECT_EQ(Drive<CSymbolSelSheet>(sheet, {[&](CSymbolSelSheet& s) {
                                         EXPECT_EQ(s.Tabs()->currentIndex(), 2);
                                         // The shipped router icons and the test's own.
                                         const auto routers = names(s.Page(2));
                                         EXPECT_NE(
                                             std::find(routers.begin(), routers.end(), "CORE_RT"),
                                             routers.end());
                                         for (const std::string& n : routers)
                                             EXPECT_NE(n.find("_RT"), std::string::npos) << n;
                                         // A page fills its list only when it is first shown. Page
                                         // 6 is never opened in this run and must remain unbuilt
                                         // and without a symbol even after OK.
                                         EXPECT_FALSE(s.Page(6)->IsBuilt());
                                         select(s.Page(2), "CORE_RT");
                                         s.Tabs()->setCurrentIndex(8);
                                         EXPECT_TRUE(s.Page(8)->IsBuilt());
                                         // Page 8 does not filter by name ending and lists every
                                         // loaded icon.
                                         EXPECT_EQ(s.Page(8)->List()->count(), app.GetIconCount());
                                         select(s.Page(8), "WAN");
                                         Click(s, "1");
                                     }}),
              IDOK);
    // The choice on page 8 is stored in that page but does not replace the one from page 2,
    // although page 8 was in front when OK was pressed.
    EXPECT_EQ(sheet.GetSelectedSymbol(), "CORE_RT");
    EXPECT_EQ(sheet.Page(8)->m_strSymbol, "WAN");
    EXPECT_FALSE(sheet.Page(6)->IsBuilt());
    EXPECT_EQ(sheet.Page(6)->m_strSymbol, "");

    CSymbolSelSheet both("x", nullptr, 0);
    EXPECT_EQ(Drive<CSymbolSelSheet>(both, {[&](CSymbolSelSheet& s) {
                                         EXPECT_EQ(names(s.Page(0)),
                                                   (std::vector<std::string>{"PC1_PC"}));
                                         select(s.Page(0), "PC1_PC");
                                         s.Tabs()->setCurrentIndex(6);
                                         select(s.Page(6), "ACME_CO");
                                         Click(s, "1");
                                     }}),
              IDOK);
    // Both pages hold a selection here, and the one from page 6 wins over page 0.
    EXPECT_EQ(both.GetSelectedSymbol(), "ACME_CO");

    CSymbolSelSheet none("x", nullptr, 3);
    // OK without any selection is accepted, and the caller gets an empty symbol name.
    EXPECT_EQ(Drive<CSymbolSelSheet>(none, {[&](CSymbolSelSheet& s) { Click(s, "1"); }}), IDOK);
    EXPECT_EQ(none.GetSelectedSymbol(), "");
}

// ---- Line end, acknowledge, grid, command

TEST_F(MapDialogs, LineEndChoosesAnInterface) {
    // The first interface has the address ending in .10 and the second the one ending in .9, so
    // sorting by address must swap the rows.
    m_doc.AddNode(
        "two", 0, 0, "ROUTER",
        "{\nIPADDR 10.0.0.1\n"
        "INTERFACE  ifOperStatus.1 1:2 ifAdminStatus.1 1:2 10.0.0.10 HIGH 0 \teth\tup\n"
        "INTERFACE  ifOperStatus.2 1:2 ifAdminStatus.2 1:2 10.0.0.9 LOW 0 \teth\tdown\n}\n");
    m_doc.AddNode("bare", 0, 0, "PC", "{\nIPADDR 10.0.0.2\n}\n");
    m_doc.AddSymbol("WAN", "cloud", 0, 0, "WAN", "x");

    CIfIndexSelect two;
    two.m_pDoc = &m_doc;
    two.m_strNodeName = "two";
    two.m_pNode = m_doc.FindObject("two");
    EXPECT_EQ(Drive<CIfIndexSelect>(
                  two, {
                           [&](CIfIndexSelect& d) {
                               QTreeWidget* pList = d.InterfaceList();
                               ASSERT_EQ(pList->topLevelItemCount(), 2);
                               EXPECT_EQ(pList->headerItem()->text(3).toStdString(), "IPｱﾄﾞﾚｽ    ");
                               d.OnColumnClick(3);
                               EXPECT_EQ(pList->topLevelItem(0)->text(3), "10.0.0.9");
                               // No row is selected yet, so OK is refused with a message and the
                               // dialog stays open for the next step.
                               Click(d, "1");
                           },
                           [&](CIfIndexSelect& d) {
                               // After sorting, row 1 is 10.0.0.10. The expected result
                               // "ifOperStatus.1" shows that the index is taken from the row
                               // itself and not from its position in the list.
                               d.InterfaceList()->topLevelItem(1)->setSelected(true);
                               Control<QComboBox>(d, "1194")->setCurrentIndex(2);
                               Control<QComboBox>(d, "1203")->setCurrentIndex(1);
                               Click(d, "1");
                           },
                       }),
              IDOK);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"IFを選択してください。"}));
    EXPECT_EQ(two.m_strIfIndex, "ifOperStatus.1");
    EXPECT_EQ(two.m_nWidth, 2);
    EXPECT_EQ(two.m_nStyle, 1);

    CIfIndexSelect bare;
    bare.m_pDoc = &m_doc;
    bare.m_strNodeName = "bare";
    bare.m_pNode = m_doc.FindObject("bare");
    EXPECT_EQ(Drive<CIfIndexSelect>(bare, {[&](CIfIndexSelect& d) {
                                        // A node without INTERFACE lines still gets one row,
                                        // "ANY", which stands for an unknown interface. OK is
                                        // accepted without the test selecting it.
                                        QTreeWidgetItem* pRow = d.InterfaceList()->topLevelItem(0);
                                        ASSERT_NE(pRow, nullptr);
                                        EXPECT_EQ(pRow->text(1), "OFF");
                                        EXPECT_EQ(pRow->text(2), "ANY");
                                        EXPECT_EQ(pRow->text(5).toStdString(), "I/F不明の接続先");
                                        Click(d, "1");
                                    }}),
              IDOK);
    EXPECT_EQ(bare.m_strIfIndex, "ANY");

    CIfIndexSelect wan;
    wan.m_pDoc = &m_doc;
    // A WAN symbol has no interfaces to choose from, and m_pNode is left unset. The list is
    // disabled, OK needs no selection, the index comes back empty and the preset width of 3 passes
    // through unchanged.
    wan.m_strNodeName = "cloud";
    wan.m_nWidth = 3;
    EXPECT_EQ(Drive<CIfIndexSelect>(wan, {[&](CIfIndexSelect& d) {
                                        EXPECT_FALSE(d.InterfaceList()->isEnabled());
                                        // The list's titles, not a stray default "1".
                                        EXPECT_EQ(d.InterfaceList()->headerItem()->text(0),
                                                  "状態 ");
                                        EXPECT_EQ(Control<QLineEdit>(d, "1010")->text(), "cloud");
                                        Click(d, "1");
                                    }}),
              IDOK);
    EXPECT_EQ(wan.m_strIfIndex, "");
    EXPECT_EQ(wan.m_nWidth, 3);
}

TEST_F(MapDialogs, GridRangeAckReasonAndCommand) {
    struct Case {
        const char* grid;
        bool closes;
    };
    // Accepted values run from 32 to 100. "32x" passes because only the leading digits are read as
    // the number, while "abc" has none and is refused.
    for (const Case& c : {Case{"64", true}, Case{"100", true}, Case{"32x", true},
                          Case{"101", false}, Case{"31", false}, Case{"abc", false}}) {
        SCOPED_TRACE(c.grid);
        CGridSetupDlg dlg;
        std::vector<std::function<void(CGridSetupDlg&)>> steps = {[&](CGridSetupDlg& d) {
            EXPECT_TRUE(Control<QCheckBox>(d, "1179")->isChecked());
            Control<QComboBox>(d, "1177")->setEditText(QString::fromLatin1(c.grid));
            Control<QCheckBox>(d, "1179")->setChecked(false);
            Click(d, "1");
        }};
        // A refused value leaves the dialog open, so only these cases need a second step that
        // cancels.
        if (!c.closes)
            steps.push_back([](CGridSetupDlg& d) { Click(d, "2"); });
        EXPECT_EQ(Drive<CGridSetupDlg>(dlg, steps), c.closes ? IDOK : IDCANCEL);
        if (c.closes) {
            // The text is returned as typed, so "32x" keeps its "x"; a caller that needs a number
            // has to convert it again.
            EXPECT_EQ(dlg.m_strGrid, c.grid);
            EXPECT_FALSE(dlg.m_bExcludeRing);
        }
    }
    // An invalid grid is refused silently, unlike the bad names in the dialogs above.
    EXPECT_TRUE(m_messages.empty());

    CSetAck ack;
    ack.m_strReason = "一括確認";
    EXPECT_EQ(Drive<CSetAck>(ack, {[&](CSetAck& d) {
                                 EXPECT_EQ(Control<QComboBox>(d, "1149")->count(), 9);
                                 Click(d, "1");
                             }}),
              IDOK);
    EXPECT_EQ(ack.m_strReason, "一括確認");
    CSetAck longer;
    EXPECT_EQ(Drive<CSetAck>(longer, {[&](CSetAck& d) {
                                 Control<QComboBox>(d, "1149")->setEditText(
                                     QString(200, QChar(u'あ')));
                                 Click(d, "1");
                             }}),
              IDOK);
    // The limit counts characters, not bytes: 128 of these characters take 384 bytes in the UTF-8
    // member string.
    EXPECT_EQ(QString::fromStdString(longer.m_strReason).size(), 128);

    CExeCmdDlg cmd;
    cmd.m_strCommand = "wol  $MAC";
    EXPECT_EQ(Drive<CExeCmdDlg>(cmd, {[&](CExeCmdDlg& d) {
                                    // The double space and the "$MAC" placeholder are shown
                                    // unchanged; the dialog only edits the text and expands
                                    // nothing.
                                    EXPECT_EQ(Control<QLineEdit>(d, "1337")->text(), "wol  $MAC");
                                    Control<QLineEdit>(d, "1337")->setText("wol -i eth0 $MAC");
                                    Click(d, "1");
                                }}),
              IDOK);
    EXPECT_EQ(cmd.m_strCommand, "wol -i eth0 $MAC");
    CExeCmdDlg cancelled;
    cancelled.m_strCommand = "x";
    EXPECT_EQ(Drive<CExeCmdDlg>(cancelled, {[&](CExeCmdDlg& d) {
                                    Control<QLineEdit>(d, "1337")->setText("y");
                                    Click(d, "2");
                                }}),
              IDCANCEL);
    // Cancel must leave the member as the caller set it, even though the edit field was changed.
    EXPECT_EQ(cancelled.m_strCommand, "x");
}

// ---- Splash, about, update check

TEST_F(MapDialogs, SplashNeedsItsBitmapAndEndsOnAClick) {
    // The splash is created on the heap because it deletes itself after being shown. When Create
    // fails it was never shown, so the caller still owns it and has to delete it.
    auto* pMissing = new CSplash;
    EXPECT_FALSE(pMissing->Create());
    delete pMissing;

    std::filesystem::create_directories(Program("bitmap"));
    // An uneven size makes the later check meaningful: the window must take its width and height
    // from the bitmap.
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(QString::fromStdString(Program("bitmap/SETUP.bmp")), "BMP"));
    // QPointer turns null when its object is destroyed, which lets the test see that the splash
    // has deleted itself.
    QPointer<CSplash> pSplash = new CSplash;
    ASSERT_TRUE(pSplash->Create());
    EXPECT_TRUE(pSplash->isVisible());
    EXPECT_EQ(pSplash->size(), QSize(120, 80));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pSplash.data(), &press);
    // Lets the event loop turn so that a queued deletion can take place before the pointer is
    // checked.
    PumpEvents(50);
    EXPECT_TRUE(pSplash.isNull());

    // With a display time of 0 the splash must go away without a click, once events are processed.
    QPointer<CSplash> pTimed = new CSplash(Program("bitmap/SETUP.bmp"), 0);
    ASSERT_TRUE(pTimed->Create());
    PumpEvents(100);
    EXPECT_TRUE(pTimed.isNull());
}

TEST_F(MapDialogs, AboutAndUpdatePage) {
    CAboutDlg about;
    EXPECT_EQ(Drive<CAboutDlg>(about, {[&](CAboutDlg& d) {
                                   EXPECT_EQ(Control<QLabel>(d, "1358")->text().toStdString(),
                                             about.m_strVersion);
                                   Click(d, "1");
                               }}),
              IDOK);

    // Static, so the lambda below can reach it without a capture and it stays valid for as long as
    // the opener is installed.
    static std::vector<std::string> opened;
    // Records the address instead of starting a browser, and reports success to the dialog.
    CCheckUpdateDlg::SetUrlOpener([](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    CCheckUpdateDlg none;
    QString noneText;
    Drive<CCheckUpdateDlg>(none, {[&noneText](CCheckUpdateDlg& d) {
                               // The label text is copied while the dialog is open, and compared
                               // after it has closed.
                               noneText = Control<QLabel>(d, "page")->text();
                               d.reject();
                           }});
    EXPECT_TRUE(opened.empty());
    // Without a server the dialog says why it shows no page.
    EXPECT_TRUE(noneText.contains("UPDATESERVER")) << noneText.toStdString();
    // Set only after the first dialog has run, so that one sees no server and this second one
    // does.
    setup::WriteString(CUpdateCheck::kSettingKey, "updates.example:8080");
    CCheckUpdateDlg page;
    Drive<CCheckUpdateDlg>(page, {[](CCheckUpdateDlg& d) { d.reject(); }});
    // The step only rejects the dialog, so the page is requested by opening it and not by a
    // button, and exactly once. The configured host and port go into the address unchanged.
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "http://updates.example:8080/cgi-bin/orvale/orvale.cgi?orvver=041107"}));
    // The opener is shared by all dialogs of this class and outlives the test, so it is reset for
    // whatever runs next.
    CCheckUpdateDlg::SetUrlOpener(nullptr);
}

} // namespace
