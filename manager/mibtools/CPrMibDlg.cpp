/*
 * Shows the printer's data as a sorted list and offers a polling for a chosen row. The base class
 * runs the request and supplies the surrounding frame; when a result is in, ParseResult turns its
 * lines into rows. The add button follows both the state of the request and the selection.
 */
#include "manager/mibtools/CPrMibDlg.h"

#include "manager/mibtools/DeviceScreenLists.h"
#include "manager/mibtools/logic/PrMibParser.h"
#include "manager/widgets/MibToolsHost.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CPrMibDlg::CPrMibDlg() {
    setWindowTitle(QStringLiteral("プリンタ管理"));
    m_pList = NewDeviceList(this);
    m_pAdd = new QPushButton(QStringLiteral("ポーリング追加"), this);
    // Keeps Enter from pressing this button by accident.
    m_pAdd->setAutoDefault(false);
    connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAddPolling(); });
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    auto* pBox = new QGroupBox(QStringLiteral("プリンタ情報"), this);
    auto* pLayout = new QVBoxLayout(pBox);
    pLayout->addWidget(m_pList, 1);
    auto* pRow = new QHBoxLayout;
    pRow->addStretch(1);
    pRow->addWidget(m_pAdd);
    pLayout->addLayout(pRow);
    FrameLayout()->addWidget(pBox, 1);
    resize(720, 560);
}

QString CPrMibDlg::FailureMessage() const {
    return QStringLiteral("プリンタMIBを取得するリクエストを送信できません。");
}

void CPrMibDlg::OnInitDialog() {
    // The columns are set up before the base class starts its part, so the list is ready for rows
    // by then.
    MibToolsHost().InitListView(*m_pList,
                                {QStringLiteral("項目"), QStringLiteral("値"),
                                 QStringLiteral("種別"), QStringLiteral("ポーリング定義")});
    CSnmpDeviceScreen::OnInitDialog();
}

void CPrMibDlg::ParseResult() {
    // Cleared before the check, so a failed or unfinished request leaves an empty list and not old
    // values.
    m_pList->clear();
    if (m_api.m_nState != CSnmpApi::kStateFinished || m_api.m_nError != 0)
        return;
    m_pList->setUpdatesEnabled(false);
    AppendInfoRows(*m_pList, ParsePrMibLines(m_api.GetResultLines()));
    MibToolsHost().AutoSizeColumns(*m_pList);
    // Sorts by the third column, "種別", so that rows of one kind stand together.
    MibToolsHost().SortListColumn(*m_pList, 2, kSortAscending);
    m_pList->setUpdatesEnabled(true);
}

void CPrMibDlg::UpdateButtons() {
    // Called first and in any case, because it also updates the frame's own buttons.
    const bool bSent = UpdateFrameButtons();
    m_pAdd->setEnabled(!bSent && OneRowWithPolling(*m_pList));
}

void CPrMibDlg::OnAddPolling() {
    AddPollingOfSelectedRow(*m_pList, m_strNode, this);
}
