// The notification and trap rule editors: members in, controls edited, OK, the stored line.
#include "manager/model/CRuleRegex.h"
#include "manager/model/CRuleText.h"
#include "manager/settings/CAddModAlarmList.h"
#include "manager/settings/CAddModTrapList.h"
#include "manager/settings/CExecutableFilter.h"
#include "manager/settings/RuleProgramFile.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/settings/SettingsTestEnv.h"
#include "tests/support/EventLoopUtil.h"
#include "tests/support/TestPaths.h"

#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Picks an entry by its text. The ASSERT leaves only this function, so for a missing text the test
// is marked as failed, the selection stays as it was and the caller goes on.
void Choose(QComboBox* pList, const char* text) {
    const int n = pList->findText(QString::fromUtf8(text));
    ASSERT_GE(n, 0) << text;
    pList->setCurrentIndex(n);
}

// One run of the notification editor: preset fills the members before the dialog opens, edit works
// on the controls while it is open, and line is compared with ToLine after OK.
struct AlarmCase {
    const char* name;
    std::function<void(CAddModAlarmList&)> preset; // the opener's members
    std::function<void(CAddModAlarmList&)> edit;   // the user's typing
    const char* line;                              // what the opener stores
};

} // namespace

// Adds nothing to SettingsTest; it only gives the tests of both editors a suite name of their own.
class RuleEditors : public SettingsTest {};

// The line reads level, action, parameters, then a TAB with a colon and the expression. "_NOR"
// after the level means that recovery is not notified. Mail parameters are target, title and body
// parted by TABs; EXEC stores the command alone.
TEST_F(RuleEditors, NotificationEditorBuildsTheStoredLine) {
    const AlarmCase cases[] = {
        {"defaults", [](auto&) {}, [](auto&) {}, "OFF_NOR:MAIL:\tORVALE通知 $NODE \t$EVENT\t:"},
        {"two-line body", [](auto&) {},
         [](CAddModAlarmList& d) {
             d.m_pTarget->setText("ops@example.com");
             // A line break would split the stored line in two, so it is written as the four
             // characters \r\n.
             d.m_pBody->setPlainText("line1\nline2");
         },
         "OFF_NOR:MAIL:ops@example.com\tORVALE通知 $NODE \tline1\\r\\nline2\t:"},
        {"tabs become dots", [](auto&) {},
         [](CAddModAlarmList& d) {
             // TAB parts the fields, so one typed into a field may not reach the line; each
             // becomes a dot.
             d.m_pTarget->setText("a\tb");
             d.m_pTitle->setText("t\t1");
             d.m_pBody->setPlainText("b\t2");
         },
         "OFF_NOR:MAIL:a.b\tt.1\tb.2\t:"},
        {"exec with recovery",
         [](CAddModAlarmList& d) {
             d.m_strLevel = "HIGH";
             // With recovery on, the level is stored as plain HIGH.
             d.m_bNotifyRecovery = 1;
         },
         [](CAddModAlarmList& d) {
             Choose(d.m_pAction, "EXEC");
             d.m_pTarget->setText("\"C:/bin/x.exe\" $NODE");
         },
         "HIGH:EXEC:\"C:/bin/x.exe\" $NODE\t:"},
        {"log rule keeps no _NOR", [](auto&) {},
         [](CAddModAlarmList& d) {
             // At LOG the suffix is left out although recovery is off here too.
             Choose(d.m_pLevel, "LOG");
             d.m_pRegex->setText(".*down.*");
         },
         "LOG:MAIL:\tORVALE通知 $NODE \t$EVENT\t:.*down.*"},
        {"stored mail params without tab",
         [](CAddModAlarmList& d) {
             d.m_strLevel = "LOW";
             // Parameters without a TAB are taken as the target alone; title and body then get
             // their default texts.
             d.m_strParams = "only@example.com";
         },
         [](auto&) {}, "LOW_NOR:MAIL:only@example.com\tORVALE通知 $NODE \t$EVENT\t:"},
        {"stored body lines survive unchanged",
         [](CAddModAlarmList& d) { d.m_strParams = "x@y\tT\ta\\r\\nb"; }, [](auto&) {},
         "OFF_NOR:MAIL:x@y\tT\ta\\r\\nb\t:"},
    };
    for (const AlarmCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAddModAlarmList dlg;
        c.preset(dlg);
        AnswerNextDialog([&](QDialog&) {
            // The handler edits the captured dlg directly; it must stay alive until DoModal
            // returns, which it does as a local of the loop body.
            c.edit(dlg);
            return dlg.OnOK() ? IDOK : IDCANCEL;
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.ToLine(), c.line);
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

// The way back from a stored line: the escaped break becomes a real line in the body control,
// "_NOR" clears the recovery box, and OK without any edit must give the identical line.
TEST_F(RuleEditors, NotificationEditorShowsStoredBodyAsLines) {
    CAddModAlarmList dlg;
    dlg.FromLine("HIGH_NOR:MAIL:a@b\tT\tone\\r\\ntwo\t:");
    AnswerNextDialog([&](QDialog&) {
        EXPECT_EQ(dlg.m_pBody->toPlainText(), "one\ntwo");
        EXPECT_EQ(dlg.m_pLevel->currentText(), "HIGH");
        EXPECT_FALSE(dlg.m_pNotifyRecovery->isChecked());
        return dlg.OnOK() ? IDOK : IDCANCEL;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.ToLine(), "HIGH_NOR:MAIL:a@b\tT\tone\\r\\ntwo\t:");
}

// The expression is checked even at HIGH, where its field is disabled: the text comes from the
// member set before opening. OnOK is called twice inside one open dialog, first refused and then
// accepted, to show that a refusal leaves the fields fit for another try.
TEST_F(RuleEditors, BadExpressionBlocksOkAtAnyLevel) {
    // An unclosed group is the paren kind, 5.
    const QString strExpected = QStringLiteral("正規表現の指定が正しくありません。Code=5");
    for (const char* level : {"HIGH", "LOG"}) {
        SCOPED_TRACE(level);
        // Each level starts with an empty list, so exactly one message is expected per round.
        m_messages.clear();
        CAddModAlarmList dlg;
        dlg.m_strLevel = level;
        dlg.m_strRegex = "(abc";
        AnswerNextDialog([&](QDialog&) {
            dlg.m_pBody->setPlainText("x\ny");
            EXPECT_FALSE(dlg.OnOK());
            EXPECT_EQ(m_messages, QStringList{strExpected});
            // Mended and confirmed again: the body is escaped once, not twice.
            dlg.m_pRegex->setText("");
            EXPECT_TRUE(dlg.OnOK());
            return IDOK;
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // A second escaping would show up as additional characters between x and y.
        EXPECT_EQ(dlg.m_strParams, "\tORVALE通知 $NODE \tx\\r\\ny");
        EXPECT_EQ(dlg.m_strRegex, "");
    }
}

// The action decides title, body and program; the level decides the expression, which needs LOG,
// and recovery, which needs another level. With node selection on, the node list opens and the
// level list is locked.
TEST_F(RuleEditors, NotificationEditorEnablesByActionLevelAndNodeSelect) {
    struct Case {
        const char* level;
        const char* action;
        int nodeSelect;
        bool title, program, regex, recovery, node, levelList;
    } cases[] = {
        {"HIGH", "MAIL", 0, true, false, false, true, false, true},
        {"LOG", "EXEC", 0, false, true, true, false, false, true},
        {"LOG", "MAIL", 1, true, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + c.action);
        CAddModAlarmList dlg;
        dlg.m_strLevel = c.level;
        dlg.m_strAction = c.action;
        dlg.m_bNodeSelect = c.nodeSelect;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.m_pTitle->isEnabled(), c.title);
        EXPECT_EQ(dlg.m_pBody->isEnabled(), c.title);
        EXPECT_EQ(dlg.m_pProgram->isEnabled(), c.program);
        EXPECT_EQ(dlg.m_pRegex->isEnabled(), c.regex);
        EXPECT_EQ(dlg.m_pNotifyRecovery->isEnabled(), c.recovery);
        EXPECT_EQ(dlg.m_pNode->isEnabled(), c.node);
        EXPECT_EQ(dlg.m_pLevel->isEnabled(), c.levelList);
    }
    // A change of the action re-runs the rules.
    CAddModAlarmList dlg;
    dlg.OnInitDialog();
    dlg.m_pAction->setCurrentIndex(dlg.m_pAction->findText("EXEC"));
    // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user, so
    // the test sends it itself.
    emit dlg.m_pAction->activated(dlg.m_pAction->currentIndex());
    EXPECT_FALSE(dlg.m_pTitle->isEnabled());
    EXPECT_TRUE(dlg.m_pProgram->isEnabled());
}

// Without a given node the list holds only 指定しない, and that text itself is stored as the node. With
// R1 there are two entries and R1 stays selected.
TEST_F(RuleEditors, NodeListOffersNoneOrTheGivenNode) {
    for (const char* node : {"", "R1"}) {
        SCOPED_TRACE(node);
        CAddModAlarmList dlg;
        dlg.m_bNodeSelect = 1;
        dlg.m_strLevel = "LOG";
        dlg.m_strNode = node;
        AnswerNextDialog([&](QDialog&) { return dlg.OnOK() ? IDOK : IDCANCEL; });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strNode, *node ? node : "指定しない");
        EXPECT_EQ(dlg.m_pNode->count(), *node ? 2 : 1);
    }
}

// The trap line has the trap OID between level and action and no recovery suffix. Fields that were
// never set stay empty in it, as the defaults case shows with its empty action.
TEST_F(RuleEditors, TrapEditorBuildsTheStoredLine) {
    struct Case {
        const char* name;
        std::function<void(CAddModTrapList&)> preset, edit;
        const char* line;
    } cases[] = {
        // The action list has no entry for the empty default: the rule keeps an empty action.
        {"defaults", [](auto&) {}, [](auto&) {}, "OFF:ANY::\t:"},
        {"title starting with a colon", [](auto&) {},
         [](CAddModTrapList& d) {
             Choose(d.m_pLevel, "HIGH");
             Choose(d.m_pAction, "MAIL");
             d.m_pTarget->setText("a@b");
             // TAB followed by a colon marks the start of the expression. A title beginning with a
             // colon would form that mark too early, so it is stored with a blank in front: a TAB,
             // then " :x".
             d.m_pTitle->setText(":x");
             d.m_pBody->setPlainText("1\n2");
             d.m_pRegex->setText(".*linkDown.*");
         },
         "HIGH:ANY:MAIL:a@b\t :x\t1\\r\\n2\t:.*linkDown.*"},
        {"unknown trap oid kept",
         [](CAddModTrapList& d) {
             // An OID that the list does not know must pass through an unedited OK without falling
             // back to ANY.
             d.m_strTrapOid = "1.3.6.1.4.1.99.0.1";
             d.m_strAction = "OFF";
         },
         [](auto&) {}, "OFF:1.3.6.1.4.1.99.0.1:OFF:\t:"},
        {"stored mail params without tab",
         [](CAddModTrapList& d) {
             d.m_strAction = "MAIL";
             // Unlike in the notification editor, the missing title and body stay empty here, so
             // only their TABs are added.
             d.m_strParams = "a@b";
         },
         [](auto&) {}, "OFF:ANY:MAIL:a@b\t\t\t:"},
        {"bad expression is not checked", [](auto&) {},
         [](CAddModTrapList& d) { d.m_pRegex->setText("(("); }, "OFF:ANY::\t:(("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAddModTrapList dlg;
        c.preset(dlg);
        AnswerNextDialog([&](QDialog&) {
            c.edit(dlg);
            return dlg.OnOK() ? IDOK : IDCANCEL;
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.ToLine(), c.line);
        // Read back, the line gives the same fields.
        rules::CAddModTrapListFields back;
        back.FromLine(dlg.ToLine());
        EXPECT_EQ(back.m_strRegex, dlg.m_strRegex);
        EXPECT_EQ(back.m_strParams, dlg.m_strParams);
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

// ANY stays at the top, and the OID from the rule is appended as the last entry and selected, so
// the user sees the stored value.
TEST_F(RuleEditors, TrapEditorListsUnknownOidOnceAtTheEnd) {
    CAddModTrapList dlg;
    dlg.m_strTrapOid = "1.3.6.1.6.3.1.1.5.3";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_pTrapOid->itemText(0), "ANY");
    EXPECT_EQ(dlg.m_pTrapOid->currentIndex(), dlg.m_pTrapOid->count() - 1);
    EXPECT_EQ(dlg.m_pTrapOid->currentText(), "1.3.6.1.6.3.1.1.5.3");
}

// The picker is offered the current OID and writes its choice over it. "[snmpTraps]" loses its
// brackets, and an empty choice becomes ANY.
TEST_F(RuleEditors, TrapOidPickerDropsGroupBrackets) {
    struct Case {
        const char* picked;
        const char* oid;
    } cases[] = {{"[snmpTraps]", "snmpTraps"}, {"linkDown", "linkDown"}, {"", "ANY"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        QString strOffered;
        settings::SetMibPicker([&](QWidget*, QString& strName) {
            strOffered = strName;
            strName = QString::fromUtf8(c.picked);
            return true;
        });
        CAddModTrapList dlg;
        dlg.OnInitDialog();
        // Text typed but not yet confirmed must survive when the picked OID is brought into the
        // controls.
        dlg.m_pTarget->setText("typed before");
        dlg.OnSelectTrapOid();
        EXPECT_EQ(strOffered, "ANY");
        EXPECT_EQ(dlg.m_strTrapOid, c.oid);
        EXPECT_EQ(dlg.m_pTrapOid->currentText(), c.oid);
        EXPECT_EQ(dlg.m_pTarget->text(), "typed before");
    }
}

// MAIL opens title, body and target, EXEC opens target and program, and OFF closes them all. The
// trap OID and the expression stay open for each action, as they choose the trap and not the
// reaction.
TEST_F(RuleEditors, TrapEditorEnablesByAction) {
    struct Case {
        const char* action;
        bool mail, target, program;
    } cases[] = {
        {"MAIL", true, true, false}, {"EXEC", false, true, true}, {"OFF", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        CAddModTrapList dlg;
        dlg.m_strAction = c.action;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.m_pTitle->isEnabled(), c.mail);
        EXPECT_EQ(dlg.m_pBody->isEnabled(), c.mail);
        EXPECT_EQ(dlg.m_pTarget->isEnabled(), c.target);
        EXPECT_EQ(dlg.m_pProgram->isEnabled(), c.program);
        EXPECT_TRUE(dlg.m_pTrapOid->isEnabled());
        EXPECT_TRUE(dlg.m_pRegex->isEnabled());
    }
}

TEST_F(RuleEditors, ProgramDialogListsExecutablesOrAllFiles) {
    testsupport::TempDir dir;
    // Both files get the same content, so only the permission set below can tell them apart.
    for (const char* name : {"run", "notes.txt"})
        std::ofstream(dir.File(name)) << "#!/bin/sh\n";
    std::filesystem::permissions(dir.File("run"), std::filesystem::perms::owner_all);
    // A folder must stay listed under either filter, or the user could not move into it.
    std::filesystem::create_directory(dir.File("sub"));
    QFileDialog dlg;
    settings::PrepareProgramDialog(dlg);
    EXPECT_EQ(dlg.nameFilters(), (QStringList{"実行ファイル (*)", "すべてのファイル (*)"}));
    dlg.setDirectory(QString::fromStdString(dir.Path()));
    auto* pProxy = dlg.proxyModel();
    ASSERT_NE(pProxy, nullptr);
    auto* pModel = qobject_cast<QFileSystemModel*>(pProxy->sourceModel());
    ASSERT_NE(pModel, nullptr);
    // Lists what the user would see: the rows below the dialog's folder, counted in the proxy
    // after filtering. The root index belongs to the file system model and has to be mapped to the
    // proxy first. Sorting makes the comparison independent of display order.
    auto listed = [&] {
        QStringList names;
        const QModelIndex root = pProxy->mapFromSource(pModel->index(dlg.directory().path()));
        for (int r = 0; r < pProxy->rowCount(root); ++r)
            names << pProxy->index(r, 0, root).data().toString();
        names.sort();
        return names;
    };
    const QStringList all{"notes.txt", "run", "sub"};
    // QFileSystemModel reads folders in the background. Waiting for all three entries in the
    // source model ensures that a missing name was filtered out and not merely late.
    ASSERT_TRUE(testsupport::RunUntil(
        [&] { return pModel->rowCount(pModel->index(dlg.directory().path())) == 3; }, 5000));
    EXPECT_EQ(listed(), (QStringList{"run", "sub"}));
    dlg.selectNameFilter(QStringLiteral("すべてのファイル (*)"));
    // selectNameFilter alone does not send filterSelected, so the signal is sent by hand as a
    // click in the list would do.
    emit dlg.filterSelected(QStringLiteral("すべてのファイル (*)"));
    EXPECT_EQ(listed(), all);
    emit dlg.filterSelected(QStringLiteral("実行ファイル (*)"));
    EXPECT_EQ(listed(), (QStringList{"run", "sub"}));
}

// A quoted program is taken up to the closing quote, blanks included; an unquoted one up to the
// first blank. Where that end mark is missing, as in "/usr/bin/notify" or after an unclosed quote,
// the chooser starts with *.EXE.
TEST_F(RuleEditors, ProgramChoiceOffersTheCommandsProgram) {
    struct Case {
        const char* command;
        const char* offered;
    } cases[] = {
        {"\"/opt/my tools/run.sh\" -a $NODE", "/opt/my tools/run.sh"},
        {"\"/opt/unclosed -a", "*.EXE"},
        {"/usr/bin/notify -x", "/usr/bin/notify"},
        {"/usr/bin/notify", "*.EXE"},
        {"", "*.EXE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::ProgramStartName(c.command), c.offered) << c.command;

    // Declared before the hook, which captures it by reference and is used by both editors below.
    QString strOffered;
    settings::SetFileOpener([&](QWidget*, const QString&, const QString& strExt,
                                const QString& strName, const QString& strFilter) {
        strOffered = strName;
        // A Linux program has no extension to add or to filter by.
        EXPECT_EQ(strExt, "");
        EXPECT_EQ(strFilter, "実行ファイル (*);;すべてのファイル (*)");
        return QStringLiteral("/opt/bin/page me");
    });
    CAddModAlarmList dlg;
    dlg.m_strAction = "EXEC";
    dlg.OnInitDialog();
    dlg.m_pTarget->setText("/usr/bin/old --arg");
    dlg.OnSelectProgram();
    EXPECT_EQ(strOffered, "/usr/bin/old");
    // The choice replaces the whole command, so "--arg" is gone. The path is quoted because it may
    // contain blanks, as this one does, and the blank at the end leaves the field ready for
    // arguments.
    EXPECT_EQ(dlg.m_pTarget->text(), "\"/opt/bin/page me\" ");

    CAddModTrapList trap;
    trap.m_strAction = "EXEC";
    trap.OnInitDialog();
    trap.OnSelectProgram();
    // The target is empty here, so there is no program to offer. The value also shows that the
    // hook was called again, since it still held /usr/bin/old before.
    EXPECT_EQ(strOffered, "*.EXE");
    EXPECT_EQ(trap.m_pTarget->text(), "\"/opt/bin/page me\" ");
}
