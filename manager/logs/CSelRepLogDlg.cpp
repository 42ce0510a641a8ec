/*
 * Lets the user tick which logged pollings belong to one of two id sets in the document, chosen by
 * m_nFlag. DoModal builds the controls on its first call, and FillList then makes one row per
 * polling, ticked where the id is already in the set. OnApply rebuilds the set from the ticks,
 * while cancelling leaves it untouched. The flag has to be set before DoModal, since filling and
 * applying both read it.
 */
#include "manager/logs/CSelRepLogDlg.h"

#include "common/viewergui/RunDialog.h"
#include "manager/logs/PollingRows.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CPolling.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"
#include "manager/widgets/LogsDialogs.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CSelRepLogDlg::CSelRepLogDlg(QWidget* pParent, CVIRELDoc* pDoc) : QDialog(pParent), m_pDoc(pDoc) {
    setWindowTitle(QStringLiteral("ログ選択"));
}

int CSelRepLogDlg::DoModal() {
    OnInitDialog();
    return RunDialog(*this);
}

void CSelRepLogDlg::OnInitDialog() {
    if (m_bInitDone)
        return;
    m_bInitDone = true;
    if (!m_pDoc)
        m_pDoc = &LogsDocument();
    auto* pLayout = new QVBoxLayout(this);
    m_pList = AddPollingList(this, pLayout);
    auto* pRow = new QHBoxLayout();
    pRow->addStretch();
    auto* pOk = new QPushButton(QStringLiteral("設定"), this);
    pOk->setObjectName(QStringLiteral("1"));
    pOk->setDefault(true);
    auto* pCancel = new QPushButton(QStringLiteral("取消"), this);
    pCancel->setObjectName(QStringLiteral("2"));
    pRow->addWidget(pOk);
    pRow->addWidget(pCancel);
    pLayout->addLayout(pRow);
    connect(pOk, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 400);
    FillList();
}

void CSelRepLogDlg::FillList() {
    const auto& chosen = m_nFlag == 1 ? m_pDoc->m_plogSave : m_pDoc->m_plogSend;
    m_pList->clear();
    for (const auto& [name, pObject] : m_pDoc->m_objectMap) {
        if (!pObject->IsNode())
            continue;
        for (const auto& p : pObject->m_pollings) {
            // Pollings with log mode 0 get no row. As OnApply clears the set first, an id left in
            // it by such a polling is dropped on apply.
            if (p->m_nLogMode == 0)
                continue;
            // Must precede the row's construction, which copies this name into column 1 and the
            // lookup key.
            p->m_strNodeName = pObject->m_strName;
            auto* pRow = new CPollingRow(*p, true);
            if (chosen.count(p->m_strId))
                pRow->setCheckState(0, Qt::Checked);
            m_pList->addTopLevelItem(pRow);
        }
    }
    // The list is created with sorting off, so the order is made once here, after all rows are in.
    m_pList->sortItems(0, Qt::AscendingOrder);
    AutoSizeColumns(*m_pList);
}

void CSelRepLogDlg::OnApply() {
    auto& chosen = m_nFlag == 1 ? m_pDoc->m_plogSave : m_pDoc->m_plogSend;
    chosen.clear();
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        auto* pRow = static_cast<CPollingRow*>(m_pList->topLevelItem(i));
        if (pRow->checkState(0) == Qt::Checked)
            chosen.insert(pRow->PollingId());
    }
    accept();
}
