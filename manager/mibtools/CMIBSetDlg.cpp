/*
 * Keeps a table of MIB names and new values, and reads or writes the ticked rows on a device by
 * SNMP. StartRequest collects the ticked rows into one request, OnTimer polls until it has ended,
 * and ResultStep writes the outcome back into the rows. m_nBusy says whether a get, a set or
 * nothing is running and governs both the status texts and the controls. Rows come from the MIB
 * tree or a file and can be saved again; the fields and members are exchanged by UpdateData.
 */
#include "manager/mibtools/CMIBSetDlg.h"

#include "common/snmp/SnmpResultText.h"
#include "common/viewergui/CSnmpFieldGroup.h"
#include "common/viewergui/RunDialog.h"
#include "manager/mibtools/CSEListCtrl.h"
#include "manager/mibtools/logic/MibSetFile.h"
#include "manager/widgets/CMibTree.h"
#include "manager/widgets/MibToolsHost.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kFilter = QStringLiteral("MIB SET  File (*.SET)");

// Decimal value of a text, 0 for text that is no number.
int DecimalValue(const QString& s) {
    bool ok = false;
    int n = s.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Cuts the type suffix off a name: "sysName.0:S" becomes "sysName.0", and a name without a colon
// is returned whole.
QString BeforeColon(const QString& s) {
    int n = s.indexOf(QLatin1Char(':'));
    return n < 0 ? s : s.left(n);
}

} // namespace

CMIBSetDlg::CMIBSetDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("ＭＩＢ設定"));
    m_pNode = new QLineEdit(this);
    m_pNode->setReadOnly(true);
    // The group object is a local of the constructor; the input widgets it supplies are kept in
    // the members below.
    CSnmpFieldGroup fields(this, CSnmpFieldGroup::ManagerCounts(),
                           CSnmpFieldGroup::ManagerCounts());
    m_pHost = fields.Address();
    m_pRetry = fields.Retry();
    m_pTimeout = fields.Timeout();
    m_pMode = fields.Mode();
    m_pComOrUser = fields.ComOrUser();
    m_pPassword = fields.Password();
    m_pIndex = new QLineEdit(this);

    m_pList = new CSEListCtrl(this);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Header clicks are off by default in a tree widget, and sorting depends on them.
    m_pList->header()->setSectionsClickable(true);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this,
            [this](int nColumn) { MibToolsHost().SortListColumn(*m_pList, nColumn, 0); });

    // Makes a button and ties it to a member function, so each line below pairs a caption with its
    // handler.
    auto button = [this](const char* pText, void (CMIBSetDlg::*pHandler)()) {
        auto* p = new QPushButton(QString::fromUtf8(pText), this);
        connect(p, &QPushButton::clicked, this, [this, pHandler] { (this->*pHandler)(); });
        return p;
    };
    QPushButton* pTree = button("MIBツリー", &CMIBSetDlg::OnMibTree);
    QPushButton* pLoad = button("読込", &CMIBSetDlg::OnLoad);
    QPushButton* pSave = button("保存", &CMIBSetDlg::OnSave);
    QPushButton* pGet = button("取得(GET)", &CMIBSetDlg::OnGet);
    QPushButton* pSet = button("設定(SET)", &CMIBSetDlg::OnSet);
    QPushButton* pAll = button("全選択", &CMIBSetDlg::OnSelectAll);
    QPushButton* pNone = button("全解除", &CMIBSetDlg::OnClearAll);
    QPushButton* pDelete = button("削除", &CMIBSetDlg::OnDelete);
    QPushButton* pDeleteAll = button("全削除", &CMIBSetDlg::OnDeleteAll);
    QPushButton* pIndex = button("Index変更", &CMIBSetDlg::OnChangeIndex);
    auto* pClose = new QPushButton(QStringLiteral("閉じる"), this);
    pClose->setDefault(true);
    connect(pClose, &QPushButton::clicked, this, &QDialog::accept);
    // EnableControls switches these widgets off while a request runs and on again afterwards.
    m_busyDisabled = {m_pList,    pClose, pSet,  pGet,  m_pComOrUser, m_pPassword, m_pRetry,
                      m_pTimeout, pTree,  pLoad, pSave, pAll,         pDelete};

    auto* pGrid = new QGridLayout;
    auto label = [this](const char* p) { return new QLabel(QString::fromUtf8(p), this); };
    pGrid->addWidget(label("ノード名"), 0, 0);
    pGrid->addWidget(m_pNode, 0, 1);
    pGrid->addWidget(label("IPアドレス"), 0, 2);
    pGrid->addWidget(m_pHost, 0, 3);
    pGrid->addWidget(label("SNMPモード"), 1, 0);
    pGrid->addWidget(m_pMode, 1, 1);
    pGrid->addWidget(label("リトライ"), 1, 2);
    pGrid->addWidget(m_pRetry, 1, 3);
    pGrid->addWidget(label("タイムアウト"), 1, 4);
    pGrid->addWidget(m_pTimeout, 1, 5);
    pGrid->addWidget(label("Community/User"), 2, 0);
    pGrid->addWidget(m_pComOrUser, 2, 1);
    pGrid->addWidget(label("Password"), 2, 2);
    pGrid->addWidget(m_pPassword, 2, 3);
    auto* pRow1 = new QHBoxLayout;
    for (QWidget* p : {pTree, pLoad, pSave, pGet, pSet})
        pRow1->addWidget(p);
    pRow1->addStretch();
    auto* pRow2 = new QHBoxLayout;
    for (QWidget* p : {pAll, pNone, pDelete, pDeleteAll})
        pRow2->addWidget(p);
    pRow2->addStretch();
    pRow2->addWidget(m_pIndex);
    pRow2->addWidget(pIndex);
    pRow2->addStretch();
    pRow2->addWidget(pClose);
    auto* pMain = new QVBoxLayout(this);
    pMain->addLayout(pGrid);
    pMain->addLayout(pRow1);
    pMain->addWidget(m_pList, 1);
    pMain->addLayout(pRow2);
    resize(900, 520);

    // OnTimer starts it anew for as long as the request is out, so no tick comes after the result
    // has been handled.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CMIBSetDlg::~CMIBSetDlg() {
    // The wait cursor belongs to the whole application and is stacked, so each override needs
    // exactly one restore; m_bWaitCursor keeps that balance here, in done and in ResultStep.
    if (m_bWaitCursor)
        QApplication::restoreOverrideCursor();
}

int CMIBSetDlg::DoModal() {
    OnInitDialog();
    return RunDialog(*this);
}

// Accepting and rejecting a dialog both end here, so this one place covers every button or key
// that closes it.
void CMIBSetDlg::done(int r) {
    // Closed while a request is out: the answer is dropped.
    m_timer.stop();
    m_api.Reset();
    if (m_bWaitCursor) {
        QApplication::restoreOverrideCursor();
        m_bWaitCursor = false;
    }
    m_nBusy = kIdle;
    QDialog::done(r);
}

// Copies the input fields to the members when bSave is true, and the members to the fields
// otherwise. The caller fills the members before the dialog opens, and handlers must save before
// they read them.
void CMIBSetDlg::UpdateData(bool bSave) {
    if (bSave) {
        m_strNodeName = m_pNode->text();
        m_strHost = m_pHost->text();
        m_strRetry = m_pRetry->currentText();
        m_strTimeout = m_pTimeout->currentText();
        m_nSnmpMode = m_pMode->currentIndex();
        m_strComOrUser = m_pComOrUser->text();
        m_strPassword = m_pPassword->text();
        m_strIndex = m_pIndex->text();
    } else {
        m_pNode->setText(m_strNodeName);
        m_pHost->setText(m_strHost);
        // Sets the text rather than an index, so a count that isn't in the drop-down list is shown
        // too.
        m_pRetry->setEditText(m_strRetry);
        m_pTimeout->setEditText(m_strTimeout);
        m_pMode->setCurrentIndex(m_nSnmpMode);
        m_pComOrUser->setText(m_strComOrUser);
        m_pPassword->setText(m_strPassword);
        m_pIndex->setText(m_strIndex);
    }
}

void CMIBSetDlg::OnInitDialog() {
    UpdateData(false);
    // Each opening starts with an empty table.
    m_pList->clear();
    m_pList->setColumnCount(5);
    m_pList->setHeaderLabels({QStringLiteral("状況"), QStringLiteral("ＭＩＢ項目"),
                              QStringLiteral("現在値"), QStringLiteral("変更値"),
                              QStringLiteral("説明")});
    // 8 pixels per byte of the blank-padded titles.
    const int kWidths[] = {88, 144, 136, 144, 312};
    for (int i = 0; i < 5; ++i)
        m_pList->setColumnWidth(i, kWidths[i]);
    // Status and current value stay closed to editing, as only the program writes them.
    m_pList->SetColumnEditable(kColName);
    m_pList->SetColumnEditable(kColNewValue);
    m_pList->SetColumnEditable(kColDescr);
    m_nBusy = kIdle;
    EnableControls();
}

void CMIBSetDlg::SetStatus(QTreeWidgetItem& row, const QString& strText, const char* pIcon) {
    row.setText(kColStatus, strText);
    SetItemIcon(row, kColStatus, pIcon);
}

void CMIBSetDlg::AppendRow(const QString& strName, const QString& strNewValue,
                           const QString& strDescr) {
    auto* pRow = new QTreeWidgetItem(m_pList);
    pRow->setFlags(pRow->flags() | Qt::ItemIsUserCheckable);
    // The tick box is drawn only once a check state is set. New rows start unticked, so they
    // aren't sent until the user picks them.
    pRow->setCheckState(kColStatus, Qt::Unchecked);
    SetStatus(*pRow, QStringLiteral("未送信   "), "OFF");
    pRow->setText(kColName, strName);
    pRow->setText(kColNewValue, strNewValue);
    pRow->setText(kColDescr, strDescr);
}

void CMIBSetDlg::SizeColumns() {
    MibToolsHost().AutoSizeColumns(*m_pList);
}

void CMIBSetDlg::OnMibTree() {
    CMibTree picker(this);
    // Presets handed to the picker before it opens.
    picker.m_bAddIndex = 1;
    picker.m_strIndex = QStringLiteral("0");
    if (picker.DoModal() == 1)
        AddRowsFromPicker(picker);
}

// An empty OID adds nothing, and one without "[" becomes a single row. With "[" the picker's list
// of settable names is used instead, one row for each.
void CMIBSetDlg::AddRowsFromPicker(const CMibTree& picker) {
    if (picker.m_strOid.isEmpty())
        return;
    if (!picker.m_strOid.contains(QLatin1Char('['))) {
        AppendRow(picker.m_strOid, QString(), QStringLiteral("新規"));
    } else {
        for (const QString& name : picker.m_SettableNames)
            AppendRow(name, QString(), QStringLiteral("新規"));
    }
    SizeColumns();
}

void CMIBSetDlg::OnLoad() {
    QString path = MibToolsHost().GetOpenFileName(this, QStringLiteral("*.SET"), kFilter);
    if (!path.isEmpty())
        LoadFile(path.toStdString());
}

void CMIBSetDlg::LoadFile(const std::string& strPath) {
    std::vector<tagMibSetRow> rows;
    // A file that can't be read leaves the table as it was, and one that can is appended to the
    // rows already there.
    if (!ReadMibSetFile(strPath, rows))
        return;
    for (const auto& r : rows)
        AppendRow(QString::fromStdString(r.strName), QString::fromStdString(r.strValue),
                  QString::fromStdString(r.strDescr));
    SizeColumns();
}

void CMIBSetDlg::OnSave() {
    if (m_pList->RowCount() == 0)
        return;
    QString path = MibToolsHost().GetSaveFileName(this, QStringLiteral("MIBSET新規.SET"), kFilter);
    if (path.isEmpty())
        return;
    // "set1" becomes "set1.SET", while "set1.txt" keeps its own extension.
    if (QFileInfo(path).suffix().isEmpty()) // the default extension
        path += QStringLiteral(".SET");
    SaveFile(path.toStdString());
}

// Writes every row, ticked or not, with its name, new value and description. Status and current
// value are left out, as they belong to the last request.
void CMIBSetDlg::SaveFile(const std::string& strPath) {
    std::vector<tagMibSetRow> rows;
    for (int i = 0; i < m_pList->RowCount(); ++i) {
        QTreeWidgetItem* p = m_pList->Row(i);
        rows.push_back({p->text(kColName).toStdString(), p->text(kColNewValue).toStdString(),
                        p->text(kColDescr).toStdString()});
    }
    WriteMibSetFile(strPath, rows);
}

void CMIBSetDlg::OnGet() {
    StartRequest(false);
}
void CMIBSetDlg::OnSet() {
    StartRequest(true);
}

// Builds the request and marks each row in the same pass, then sends. A ticked row is shown as in
// progress, any other as not concerned.
void CMIBSetDlg::StartRequest(bool bSet) {
    UpdateData(true);
    // Text that is no number counts as 0, so an empty retry field means no retry, and an empty
    // timeout is raised to 1.
    int nRetry = std::max(DecimalValue(m_strRetry), 0);
    int nTimeout = std::max(DecimalValue(m_strTimeout), 1);
    // The combo box counts from 0, the SNMP call from 1.
    int nMode = m_nSnmpMode + 1;
    if (m_pList->RowCount() == 0)
        return;
    QStringList items;
    for (int i = 0; i < m_pList->RowCount(); ++i) {
        QTreeWidgetItem* p = m_pList->Row(i);
        bool bTicked = p->checkState(kColStatus) == Qt::Checked;
        if (bSet) {
            // A set sends the name with its type suffix, as in "sysName.0:S=abc"; a get needs only
            // the part before the colon.
            if (bTicked)
                items << p->text(kColName) + QLatin1Char('=') + p->text(kColNewValue);
            SetStatus(*p, bTicked ? QStringLiteral("設定中") : QStringLiteral("対象外"), "UNKNOWN");
        } else {
            if (bTicked)
                items << BeforeColon(p->text(kColName));
            SetStatus(*p, bTicked ? QStringLiteral("取得中   ") : QStringLiteral("対象外　"),
                      bTicked ? "REPAIR" : "OFF");
        }
    }
    // Comes after the loop, so the rows already show that none of them took part.
    if (items.isEmpty())
        return;
    m_api.Reset();
    // Set before sending, because ResultStep takes the wording for get or set from it even when
    // the request could not go out.
    m_nBusy = bSet ? kSetting : kGetting;
    // The items travel as one text with tabs between them.
    const std::string text = items.join(QLatin1Char('\t')).toStdString();
    bool bSent = bSet ? m_api.Set(nMode, m_strHost.toStdString(), m_strComOrUser.toStdString(),
                                  m_strPassword.toStdString(), text, nTimeout, nRetry)
                      : m_api.Get(nMode, m_strHost.toStdString(), m_strComOrUser.toStdString(),
                                  m_strPassword.toStdString(), text, nTimeout, nRetry);
    if (!bSent) {
        // No timer is running for a request that wasn't sent, so the result is handled at once,
        // which also returns the dialog to idle.
        ResultStep();
        return;
    }
    m_timer.start(100);
    EnableControls();
    // Guarded so that the cursor is never stacked twice.
    if (!m_bWaitCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_bWaitCursor = true;
    }
}

void CMIBSetDlg::OnTimer() {
    if (m_nBusy == kIdle)
        return;
    // Still waiting: look again in 100 ms. Any other state, success or failure, ends the request.
    if (m_api.m_nState == CSnmpApi::kStateSent)
        m_timer.start(100);
    else
        ResultStep();
}

// Marks the ticked rows with the result and frees the dialog. The outcome holds for the request as
// a whole, so all of them get the same status.
void CMIBSetDlg::ResultStep() {
    const bool bSet = m_nBusy == kSetting;
    const bool bOk =
        m_api.m_nState == CSnmpApi::kStateFinished && m_api.m_nError == CSnmpApi::kErrorNone;
    const std::string text = bOk ? m_api.GetResultText() : std::string();
    for (int i = 0; i < m_pList->RowCount(); ++i) {
        QTreeWidgetItem* p = m_pList->Row(i);
        if (p->checkState(kColStatus) != Qt::Checked)
            continue;
        if (bOk) {
            SetStatus(*p, bSet ? QStringLiteral("設定成功   ") : QStringLiteral("取得成功   "),
                      "NORMAL");
            // The value is looked up by the name without its type suffix, the same form that a get
            // sends.
            std::string name = BeforeColon(p->text(kColName)).toStdString();
            p->setText(kColValue, QString::fromStdString(GetValueText(text, name)));
        } else {
            SetStatus(*p, bSet ? QStringLiteral("設定失敗   ") : QStringLiteral("取得失敗   "),
                      "LOW");
            // Emptied so that an older value isn't taken for the answer to this request.
            p->setText(kColValue, QString());
        }
    }
    // Must come before EnableControls, which reads it to decide whether the widgets are usable.
    m_nBusy = kIdle;
    EnableControls();
    if (m_bWaitCursor) {
        QApplication::restoreOverrideCursor();
        m_bWaitCursor = false;
    }
}

void CMIBSetDlg::EnableControls() {
    for (QWidget* p : m_busyDisabled)
        p->setEnabled(m_nBusy == kIdle);
    // Status texts differ in length, so the columns are fitted whenever a request starts or ends.
    SizeColumns();
}

void CMIBSetDlg::OnSelectAll() {
    for (int i = 0; i < m_pList->RowCount(); ++i)
        m_pList->Row(i)->setCheckState(kColStatus, Qt::Checked);
}

void CMIBSetDlg::OnClearAll() {
    for (int i = 0; i < m_pList->RowCount(); ++i)
        m_pList->Row(i)->setCheckState(kColStatus, Qt::Unchecked);
}

void CMIBSetDlg::OnDelete() {
    // Works on the selected rows, not the ticked ones. selectedItems returns a separate list, so
    // deleting items, which also removes them from the tree, doesn't disturb the loop.
    qDeleteAll(m_pList->selectedItems());
}

void CMIBSetDlg::OnDeleteAll() {
    m_pList->clear();
}

// Replaces everything from the first dot of each ticked name with the new index. With "5" or ".5"
// entered, "ifAlias.1:S" becomes "ifAlias.5" and "ifAlias:S" becomes "ifAlias.5" too; an empty
// field changes nothing.
void CMIBSetDlg::OnChangeIndex() {
    UpdateData(true);
    QString index = m_strIndex;
    if (index.isEmpty())
        return;
    if (!index.startsWith(QLatin1Char('.')))
        index.prepend(QLatin1Char('.'));
    for (int i = 0; i < m_pList->RowCount(); ++i) {
        QTreeWidgetItem* p = m_pList->Row(i);
        if (p->checkState(kColStatus) != Qt::Checked)
            continue;
        QString name = p->text(kColName);
        int nDot = name.indexOf(QLatin1Char('.'));
        // A name without an index loses only its type suffix.
        QString base = nDot >= 0 ? name.left(nDot) : BeforeColon(name);
        p->setText(kColName, base + index);
    }
}
