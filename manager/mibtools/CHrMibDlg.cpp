/*
 * Shows the parsed answer of a host-resources walk in two lists and turns a selected row into a
 * polling. ParseResult refills both lists from the finished request, and the selection signals
 * lead to UpdateButtons, which decides what may be added. A host row brings its own polling
 * definition, while a process row gets one composed from its name or number and the kind chosen in
 * the combo box.
 */
#include "manager/mibtools/CHrMibDlg.h"

#include "manager/mibtools/AddPollingToNode.h"
#include "manager/mibtools/DeviceScreenLists.h"
#include "manager/mibtools/logic/HrMibParser.h"
#include "manager/widgets/MibToolsHost.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order counts: ParseResult sorts the host list by column 2, the type.
const QStringList kHostColumns = {QStringLiteral("項目"), QStringLiteral("値"),
                                  QStringLiteral("種別"), QStringLiteral("ポーリング定義")};
// OnAddProcessPolling reads the process number from column 0 and the name from column 1, so these
// two must keep their places.
const QStringList kProcessColumns = {QStringLiteral("プロセス番号"), QStringLiteral("プロセス名"),
                                     QStringLiteral("プロセス種別"), QStringLiteral("プロセス状態"),
                                     QStringLiteral("CPU使用量"),    QStringLiteral("使用メモリ")};

// The list takes all spare height, and the stretch in the lower row pushes the button to the right
// edge. pBelow may be null, as for the host list, which has no combo box.
QGroupBox* Group(QWidget* pParent, const char* pTitle, QWidget* pList, QWidget* pBelow,
                 QWidget* pButton) {
    auto* pBox = new QGroupBox(QString::fromUtf8(pTitle), pParent);
    auto* pLayout = new QVBoxLayout(pBox);
    pLayout->addWidget(pList, 1);
    auto* pRow = new QHBoxLayout;
    pRow->addStretch(1);
    if (pBelow)
        pRow->addWidget(pBelow);
    pRow->addWidget(pButton);
    pLayout->addLayout(pRow);
    return pBox;
}

} // namespace

CHrMibDlg::CHrMibDlg() {
    setWindowTitle(QStringLiteral("ホストリソース管理"));
    m_pHostList = NewDeviceList(this);
    m_pProcessList = NewDeviceList(this);
    m_pProcessKind = new QComboBox(this);
    m_pProcessKind->addItems({QStringLiteral("動作監視"), QStringLiteral("CPU使用量監視"),
                              QStringLiteral("メモリ使用量監視")});
    m_pAddHost = new QPushButton(QStringLiteral("ポーリング追加"), this);
    // Without this, Enter pressed elsewhere in the dialog could trigger the button, since push
    // buttons in a dialog are auto-default.
    m_pAddHost->setAutoDefault(false);
    m_pAddProcess = new QPushButton(QStringLiteral("ポーリング追加"), this);
    m_pAddProcess->setAutoDefault(false);
    connect(m_pAddHost, &QPushButton::clicked, this, [this] { OnAddHostPolling(); });
    connect(m_pAddProcess, &QPushButton::clicked, this, [this] { OnAddProcessPolling(); });
    connect(m_pHostList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_pProcessList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    FrameLayout()->addWidget(Group(this, "ホストリソース情報", m_pHostList, nullptr, m_pAddHost),
                             1);
    FrameLayout()->addWidget(
        Group(this, "プロセス情報", m_pProcessList, m_pProcessKind, m_pAddProcess), 1);
    resize(720, 640);
}

QString CHrMibDlg::FailureMessage() const {
    return QStringLiteral("ホストリソースMIBを取得するリクエストを送信できません。");
}

void CHrMibDlg::OnInitDialog() {
    MibToolsHost().InitListView(*m_pHostList, kHostColumns);
    MibToolsHost().InitListView(*m_pProcessList, kProcessColumns);
    CSnmpDeviceScreen::OnInitDialog();
}

void CHrMibDlg::ParseResult() {
    m_pHostList->clear();
    m_pProcessList->clear();
    // The lists are already empty here, so a failed or unfinished request doesn't leave the rows
    // of an earlier answer on screen.
    if (m_api.m_nState != CSnmpApi::kStateFinished || m_api.m_nError != 0)
        return;
    const tagHrMibResult result = ParseHrMibLines(m_api.GetResultLines());
    // Painting stays off until both lists are filled, sized and sorted; the two calls at the end
    // must switch it on again.
    m_pHostList->setUpdatesEnabled(false);
    m_pProcessList->setUpdatesEnabled(false);
    AppendInfoRows(*m_pHostList, result.rows);
    MibToolsHost().AutoSizeColumns(*m_pHostList);
    MibToolsHost().SortListColumn(*m_pHostList, 2, kSortAscending);

    // The rows are gathered first and inserted in one call, which spares the view an update per
    // process.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(result.processes.size()));
    for (const tagHrProcess& process : result.processes) {
        auto* pItem = new QTreeWidgetItem;
        SetItemIcon(*pItem, 0, process.pIcon);
        for (int i = 0; i < static_cast<int>(process.cells.size()); ++i)
            pItem->setText(i, QString::fromStdString(process.cells[static_cast<size_t>(i)]));
        items.append(pItem);
    }
    m_pProcessList->addTopLevelItems(items);
    MibToolsHost().AutoSizeColumns(*m_pProcessList);
    MibToolsHost().SortListColumn(*m_pProcessList, 0, kSortAscending | 1);
    m_pHostList->setUpdatesEnabled(true);
    m_pProcessList->setUpdatesEnabled(true);
}

void CHrMibDlg::UpdateButtons() {
    const bool bSent = UpdateFrameButtons();
    m_pAddHost->setEnabled(!bSent && OneRowWithPolling(*m_pHostList));
    // A process polling describes exactly one process, so none or several selected rows disable
    // the button.
    m_pAddProcess->setEnabled(!bSent && m_pProcessList->selectedItems().size() == 1);
}

void CHrMibDlg::UpdateScreenData(bool bSave) {
    if (bSave)
        m_nProcessKind = m_pProcessKind->currentIndex();
    else
        m_pProcessKind->setCurrentIndex(m_nProcessKind);
}

void CHrMibDlg::OnAddHostPolling() {
    AddPollingOfSelectedRow(*m_pHostList, m_strNode, this);
}

void CHrMibDlg::OnAddProcessPolling() {
    // m_nProcessKind only changes in UpdateScreenData, so the combo box has to be read back before
    // the switch.
    UpdateData(true);
    const QTreeWidgetItem* pRow = FirstSelectedRow(*m_pProcessList);
    if (!pRow || pRow->text(1).isEmpty())
        return;
    const std::string name = pRow->text(1).toStdString();
    const std::string index = pRow->text(0).toStdString();
    std::string definition;
    std::string description;
    // For process "svc" with number 412, kind 0 gives "MIBGET:hrSWRunName=svc:PROC" and kind 1
    // gives "MIBGET:hrSWRunPerfCPU.412>-1:APS". The first watches by name, the other two by
    // process number.
    switch (m_nProcessKind) {
    case 0:
        definition = "MIBGET:hrSWRunName=" + name + ":PROC";
        description = "プロセス(" + name + ")の動作監視";
        break;
    case 1:
        definition = "MIBGET:hrSWRunPerfCPU." + index + ">-1:APS";
        description = "プロセス(" + name + ")のCPU使用量監視";
        break;
    // Choice 2 of the combo box, memory use, lands here.
    default:
        definition = "MIBGET:hrSWRunPerfMem." + index + ">-1:ABS";
        description = "プロセス(" + name + ")のメモリ使用量監視";
        break;
    }
    AddPollingToNode(m_strNode.toStdString(), definition, description, this);
}
