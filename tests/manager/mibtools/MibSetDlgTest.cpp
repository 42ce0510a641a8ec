// The MIB SET list: rows from the picker and from files, and GET and SET against snmpd.
#include "manager/mibtools/CLCEdit.h"
#include "manager/mibtools/CMIBSetDlg.h"
#include "manager/mibtools/CSEListCtrl.h"
#include "manager/widgets/CMibTree.h"
#include "manager/widgets/MibToolsHost.h"
#include "tests/manager/mibtools/MibToolsTestEnv.h"
#include "tests/support/SnmpdFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using mibtest::Host;

namespace {

// Googletest builds a new fixture for each test, so each one starts with its own dialog and an
// empty list. No host is set here; tests that need an agent make their own dialog.
class MibSetList : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared test state is reset before the dialog initialises, so that nothing left by an
        // earlier test reaches OnInitDialog.
        mibtest::ResetState();
        m_dlg.OnInitDialog();
    }
    CSEListCtrl& List() { return *m_dlg.List(); }
    QTreeWidgetItem& Row(int i) { return *List().Row(i); }
    QString Icon(int i) { return Row(i).data(0, kMibIconNameRole).toString(); }
    void Tick(int i) { Row(i).setCheckState(0, Qt::Checked); }
    bool WaitIdle() {
        return testsupport::RunEventsUntil([&] { return m_dlg.m_nBusy == CMIBSetDlg::kIdle; },
                                           20000);
    }
    // The temporary folder object lives only until this helper returns, so the callers count on
    // the rows being in the list by then. Repeated calls append.
    void LoadText(const std::string& text) {
        testsupport::TempDir dir;
        testsupport::WriteFileBytes(dir.File("a.SET"), text);
        m_dlg.LoadFile(dir.File("a.SET"));
    }

    CMIBSetDlg m_dlg;
};

} // namespace

TEST_F(MibSetList, RowsFromThePicker) {
    CMibTree picker;
    picker.m_strOid = QStringLiteral("sysContact.0");
    m_dlg.AddRowsFromPicker(picker);
    // A name in brackets stands for a group: it adds no row itself, but one for each entry of
    // m_SettableNames. With the single row from the first call that makes 1 + 2 = 3.
    picker.m_strOid = QStringLiteral("[system]");
    picker.m_SettableNames = {QStringLiteral("sysContact.0"), QStringLiteral("sysName.0")};
    m_dlg.AddRowsFromPicker(picker);
    ASSERT_EQ(List().RowCount(), 3);
    // The status texts are compared with their trailing blanks, which are part of the expected
    // strings and differ from one state to another.
    EXPECT_EQ(Row(0).text(0), QStringLiteral("未送信   "));
    EXPECT_EQ(Icon(0), QStringLiteral("OFF"));
    EXPECT_EQ(Row(0).text(1), QStringLiteral("sysContact.0"));
    EXPECT_EQ(Row(0).text(4), QStringLiteral("新規"));
    // New rows arrive without a tick, so picking an object does not by itself include it in a GET
    // or SET.
    EXPECT_EQ(Row(0).checkState(0), Qt::Unchecked);
    EXPECT_EQ(Row(2).text(1), QStringLiteral("sysName.0"));
    EXPECT_TRUE(List().IsColumnEditable(1) && List().IsColumnEditable(3) &&
                List().IsColumnEditable(4) && !List().IsColumnEditable(2));
}

TEST_F(MibSetList, FilesLoadAppendAndSaveBack) {
    // The line "only-one" has a single field and gives no row, so each load adds three rows and
    // row 3 is the first row of the second load.
    const std::string text = "sysContact.0:s\tadmin\tcontact\nsysName.0\tnode\nonly-one\n"
                             "sysLocation.0\t\tlocation\n";
    LoadText(text);
    LoadText(text);
    ASSERT_EQ(List().RowCount(), 6);
    EXPECT_EQ(Row(1).text(4), QString());
    EXPECT_EQ(Row(2).text(3), QString());
    EXPECT_EQ(Row(2).text(4), QStringLiteral("location"));
    EXPECT_EQ(Row(3).text(1), QStringLiteral("sysContact.0:s"));

    testsupport::TempDir dir;
    // The test host answers the save dialog with this path, so OnSave runs without a window.
    Host().m_files = {QString::fromStdString(dir.File("saved.SET"))};
    // Column 2 has no place in the file format. The comparison below would fail if this text were
    // written.
    Row(0).setText(2, QStringLiteral("current value is not kept"));
    m_dlg.OnSave();
    // The writer puts out both tabs for each row, so sysName.0, read with one tab, comes back with
    // a second one. The skipped line does not return.
    const std::string once = "sysContact.0:s\tadmin\tcontact\nsysName.0\tnode\t\n"
                             "sysLocation.0\t\tlocation\n";
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("saved.SET")), once + once);
}

// A header click while a cell is edited ends the edit first: the text stays in the edited
// row, wherever the sort then puts it; the names sort as text.
TEST_F(MibSetList, HeaderClickEndsTheEditBeforeTheSort) {
    LoadText("sysName.0\tn\tname\nsysContact.0\tc\tcontact\nsysLocation.0\tl\tlocation\n");
    m_dlg.show();
    m_dlg.activateWindow();
    // The cell editor needs the keyboard focus, which only an active window can give it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dlg));
    List().setCurrentItem(&Row(0));
    CLCEdit* pEdit = List().BeginCellEdit(0, CMIBSetDlg::kColNewValue);
    ASSERT_NE(pEdit, nullptr);
    // The keys replace the old value "n" rather than extend it, which is why "typed" alone is
    // expected below.
    QTest::keyClicks(pEdit, "typed");
    QHeaderView* pHeader = List().header();
    // Section positions are relative to the header's viewport, so the click is sent to the
    // viewport and not to the header itself.
    const QPoint pt(pHeader->sectionViewportPosition(CMIBSetDlg::kColName) + 5,
                    pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, pt);
    QApplication::processEvents();
    std::vector<std::string> names, values;
    for (int i = 0; i < List().RowCount(); ++i) {
        names.push_back(Row(i).text(CMIBSetDlg::kColName).toStdString());
        values.push_back(Row(i).text(CMIBSetDlg::kColNewValue).toStdString());
    }
    // Row 0 was the one edited, and its name sorts last. The typed text must therefore turn up in
    // row 2, next to sysName.0; a commit by row number after the sort would have put it beside
    // sysContact.0.
    EXPECT_EQ(names, (std::vector<std::string>{"sysContact.0", "sysLocation.0", "sysName.0"}));
    EXPECT_EQ(values, (std::vector<std::string>{"c", "l", "typed"}));
    EXPECT_EQ(List().CurrentEdit(), nullptr);
    m_dlg.hide();
}

TEST_F(MibSetList, DeleteTicksAndIndexChange) {
    LoadText("ifInOctets.3\t\t\nifOutOctets.3:c\t\t\nsysName\t\t\nd\t\t\ne\t\t\n");
    m_dlg.OnSelectAll();
    // Row 4 is the control: it alone has no tick, so the index change must leave its name as it
    // is.
    Row(4).setCheckState(0, Qt::Unchecked);
    m_dlg.IndexEdit()->setText(QStringLiteral("5"));
    m_dlg.OnChangeIndex();
    // The new index replaces an old one, is appended where there was none, and takes a type suffix
    // with it: ifOutOctets.3:c becomes ifOutOctets.5.
    EXPECT_EQ(Row(0).text(1), QStringLiteral("ifInOctets.5"));
    EXPECT_EQ(Row(1).text(1), QStringLiteral("ifOutOctets.5"));
    EXPECT_EQ(Row(2).text(1), QStringLiteral("sysName.5"));
    EXPECT_EQ(Row(4).text(1), QStringLiteral("e"));

    // Deleting goes by selection and not by ticks. Row 0 is ticked but not selected and stays,
    // while the three selected rows go, leaving the first and the last.
    Row(1).setSelected(true);
    Row(2).setSelected(true);
    Row(3).setSelected(true);
    m_dlg.OnDelete();
    ASSERT_EQ(List().RowCount(), 2);
    EXPECT_EQ(Row(0).text(1), QStringLiteral("ifInOctets.5"));
    EXPECT_EQ(Row(1).text(1), QStringLiteral("e"));
    // Clearing removes ticks only; the rows stay until OnDeleteAll.
    m_dlg.OnClearAll();
    EXPECT_EQ(Row(0).checkState(0), Qt::Unchecked);
    m_dlg.OnDeleteAll();
    EXPECT_EQ(List().RowCount(), 0);
}

TEST_F(MibSetList, NothingTickedSendsNothing) {
    LoadText("sysName.0\t\t\nsysContact.0\t\t\n");
    m_dlg.OnGet();
    // GET marks a row that takes no part with a trailing full-width space and the OFF icon. SET
    // uses the same word without the space and the UNKNOWN icon, so the two results can be told
    // apart.
    EXPECT_EQ(Row(0).text(0), QStringLiteral("対象外　"));
    EXPECT_EQ(Icon(0), QStringLiteral("OFF"));
    EXPECT_EQ(m_dlg.m_nBusy, CMIBSetDlg::kIdle);
    // The idle state right after the call, with no events run, shows that no request was started.
    EXPECT_EQ(m_dlg.Api().m_nState, CSnmpApi::kStateIdle);
    m_dlg.OnSet();
    EXPECT_EQ(Row(1).text(0), QStringLiteral("対象外"));
    EXPECT_EQ(Icon(1), QStringLiteral("UNKNOWN"));
    EXPECT_EQ(m_dlg.Api().m_nState, CSnmpApi::kStateIdle);
}

TEST_F(MibSetList, EmptyHostFailsAtOnce) {
    LoadText("sysName.0\t\t\n");
    Tick(0);
    // The fixture's dialog has no host, so the ticked row fails within the call itself and no wait
    // is needed before the checks.
    m_dlg.OnGet();
    EXPECT_EQ(m_dlg.m_nBusy, CMIBSetDlg::kIdle);
    EXPECT_EQ(Row(0).text(0), QStringLiteral("取得失敗   "));
    EXPECT_EQ(Icon(0), QStringLiteral("LOW"));
}

TEST_F(MibSetList, GetAndSetAgainstTheAgent) {
    testsupport::SnmpdFixture snmpd;
    ASSERT_TRUE(snmpd.Ok()) << snmpd.Error();
    // The connection fields are filled before OnInitDialog. The fixture's own dialog has already
    // been through that call, hence a separate one.
    CMIBSetDlg dlg;
    dlg.m_strNodeName = QStringLiteral("agent");
    dlg.m_strHost = QString::fromStdString(snmpd.Host());
    dlg.m_strRetry = QStringLiteral("1");
    dlg.m_strTimeout = QStringLiteral("2");
    dlg.m_nSnmpMode = 1; // SNMPv2c
    dlg.m_strComOrUser = QString::fromUtf8(testsupport::kWriteCommunity);
    dlg.OnInitDialog();
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("a.SET"), "sysContact.0:s\torvale-admin\t\n"
                                                   "sysDescr.0:s\tnot writable\t\n");
    dlg.LoadFile(dir.File("a.SET"));
    CSEListCtrl& list = *dlg.List();
    auto wait = [&] {
        return testsupport::RunEventsUntil([&] { return dlg.m_nBusy == CMIBSetDlg::kIdle; }, 20000);
    };
    auto icon = [&](int i) { return list.Row(i)->data(0, kMibIconNameRole).toString(); };

    dlg.OnSelectAll();
    dlg.OnGet();
    // OnGet only starts the work and returns. The busy state, the row text and the disabled list
    // can be seen here because no events have run yet; wait() then lets the replies in.
    EXPECT_EQ(dlg.m_nBusy, CMIBSetDlg::kGetting);
    EXPECT_EQ(list.Row(0)->text(0), QStringLiteral("取得中   "));
    EXPECT_EQ(icon(0), QStringLiteral("REPAIR"));
    EXPECT_FALSE(list.isEnabled());
    ASSERT_TRUE(wait());
    EXPECT_TRUE(list.isEnabled());
    EXPECT_EQ(list.Row(1)->text(0), QStringLiteral("取得成功   "));
    EXPECT_EQ(icon(1), QStringLiteral("NORMAL"));
    EXPECT_EQ(list.Row(1)->text(2), QString::fromUtf8(testsupport::kSysDescr));

    // Without its tick the second row must stay out of the SET, although it carries a new value
    // from the file.
    list.Row(1)->setCheckState(0, Qt::Unchecked);
    dlg.OnSet();
    EXPECT_EQ(list.Row(0)->text(0), QStringLiteral("設定中"));
    EXPECT_EQ(list.Row(1)->text(0), QStringLiteral("対象外"));
    ASSERT_TRUE(wait());
    EXPECT_EQ(list.Row(0)->text(0), QStringLiteral("設定成功   "));
    // A successful SET moves the new value into the current value column. The GET that follows
    // asks the agent again, which shows that the value was really stored there.
    EXPECT_EQ(list.Row(0)->text(2), QStringLiteral("orvale-admin"));
    EXPECT_EQ(list.Row(1)->text(0), QStringLiteral("対象外"));

    dlg.OnGet();
    ASSERT_TRUE(wait());
    EXPECT_EQ(list.Row(0)->text(2), QStringLiteral("orvale-admin"));

    // A read-only object: the agent refuses, the row shows the failure.
    list.Row(0)->setCheckState(0, Qt::Unchecked);
    list.Row(1)->setCheckState(0, Qt::Checked);
    dlg.OnSet();
    ASSERT_TRUE(wait());
    EXPECT_EQ(list.Row(1)->text(0), QStringLiteral("設定失敗   "));
    EXPECT_EQ(icon(1), QStringLiteral("LOW"));
    // This cell held the agent's description after the first GET. After the refused SET it has to
    // be empty, so no old value stands beside the failure.
    EXPECT_EQ(list.Row(1)->text(2), QString());
    EXPECT_NE(dlg.Api().m_nError, 0);
    // Neither the successes nor the refusal opened a message box; the outcome is reported in the
    // rows alone.
    EXPECT_TRUE(Host().m_messages.isEmpty());
}

namespace {

// Drives the plain host's save dialog: types a bare name, picks a filter, and answers the
// question about an existing file. Returns what the dialog returned and what it asked.
struct tagSaveRun {
    QString strPath;
    QStringList questions;
};
// GetSaveFileName blocks until its dialog closes, so a timer does the user's part from inside the
// dialog's event loop. On each tick it looks at the top modal window and either answers the
// question or fills in the file dialog once.
tagSaveRun RunSaveDialog(const std::string& strStart, const QString& strFilters, int nFilter,
                         QMessageBox::StandardButton answer) {
    tagSaveRun run;
    bool bTyped = false;
    // Counts the ticks after the name was typed. At 20 ms each, the limit of 500 is about ten
    // seconds.
    int nWaits = 0;
    // Declared after the variables its handler captures by reference, so it is destroyed, and
    // stops firing, before they are.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
            run.questions << pBox->text();
            pBox->button(answer)->click();
        } else if (auto* pDialog = qobject_cast<QFileDialog*>(pModal)) {
            if (bTyped) {
                // Declined: the dialog stayed open. Without a question it closes by itself;
                // the deadline keeps a dialog that does not from hanging the test.
                if (!run.questions.isEmpty() || ++nWaits > 500)
                    pDialog->reject();
                return;
            }
            // Set before the dialog is accepted, so later ticks only wait and do not type again.
            bTyped = true;
            // These child names belong to Qt's own file dialog; a native one would have no such
            // widgets to find.
            auto* pType = pDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            // Setting the index from code does not emit the activated signals, which Qt sends for
            // user choices only. They are emitted by hand so that the dialog reacts as if the
            // filter had been picked.
            pType->setCurrentIndex(nFilter);
            emit pType->activated(nFilter);
            emit pType->textActivated(pType->currentText());
            pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("myset");
            // Queued: the question runs its own loop, and this timer does not fire inside it.
            QMetaObject::invokeMethod(
                pDialog, [pDialog] { static_cast<QDialog*>(pDialog)->accept(); },
                Qt::QueuedConnection);
        }
    });
    driver.start(20);
    CMibToolsHost plain;
    run.strPath = plain.GetSaveFileName(nullptr, QString::fromStdString(strStart), strFilters);
    return run;
}

} // namespace

// A bare name is saved with the chosen filter's extension, and an existing file of that name
// is not replaced without the question.
TEST(MibToolsSaveDialog, BareNameGetsTheFilterExtensionAndAsksBeforeReplacing) {
    mibtest::ResetState();
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("myset.SET"), "old"));
    const QString kSetFilter = QStringLiteral("MIB SET  File (*.SET)");
    // The bare name "myset" becomes myset.SET, which exists, so the question comes. On No the
    // dialog stays open until the driver rejects it, and the path returned is empty.
    tagSaveRun run = RunSaveDialog(dir.File("new.SET"), kSetFilter, 0, QMessageBox::No);
    EXPECT_TRUE(run.strPath.isEmpty());
    ASSERT_EQ(run.questions.size(), 1);
    EXPECT_TRUE(run.questions[0].contains("myset.SET")) << run.questions[0].toStdString();

    run = RunSaveDialog(dir.File("new.SET"), kSetFilter, 0, QMessageBox::Yes);
    EXPECT_EQ(run.strPath.toStdString(), dir.File("myset.SET"));
    // One question and no more: the dialog and the host must not both ask about the same file.
    EXPECT_EQ(run.questions.size(), 1);

    // The dump's CSV filter gives a CSV name; nothing exists, nothing is asked.
    run = RunSaveDialog(dir.File("dump.txt"),
                        QStringLiteral("TEXT File (*.txt);;CSV File (*.csv);;XML File (*.xml)"), 1,
                        QMessageBox::No);
    // The chosen filter decides the extension, not the suggested dump.txt. The existing myset.SET
    // is a different file, so it raises no question.
    EXPECT_EQ(run.strPath.toStdString(), dir.File("myset.csv"));
    EXPECT_TRUE(run.questions.isEmpty());
}
