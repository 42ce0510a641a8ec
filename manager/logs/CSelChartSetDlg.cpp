/*
 * Lists the names of the document's stored chart settings and either hands one back in m_strName
 * or erases it from the document. DoModal() builds the controls first, then runs the dialog. Each
 * selection change goes through TakeSelection(), which keeps m_strName and the two buttons in step
 * with the list.
 */
#include "manager/logs/CSelChartSetDlg.h"

#include "common/viewergui/RunDialog.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/widgets/LogsDialogs.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CSelChartSetDlg::CSelChartSetDlg(QWidget* pParent, CVIRELDoc* pDoc)
    : QDialog(pParent), m_pDoc(pDoc) {
    setWindowTitle(QStringLiteral("グラフ選択"));
}

int CSelChartSetDlg::DoModal() {
    OnInitDialog();
    return RunDialog(*this);
}

void CSelChartSetDlg::OnInitDialog() {
    // A second call must not add another layout and set of widgets to the same dialog.
    if (m_bInitDone)
        return;
    m_bInitDone = true;
    if (!m_pDoc)
        m_pDoc = &LogsDocument();
    auto* pLayout = new QVBoxLayout(this);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("1279"));
    m_pList->setSortingEnabled(true);
    pLayout->addWidget(m_pList);
    auto* pButtons = new QHBoxLayout();
    m_pSelect = new QPushButton(QStringLiteral("選択"), this);
    m_pSelect->setObjectName(QStringLiteral("1"));
    m_pSelect->setDefault(true);
    m_pDelete = new QPushButton(QStringLiteral("削除"), this);
    m_pDelete->setObjectName(QStringLiteral("1287"));
    auto* pCancel = new QPushButton(QStringLiteral("取消"), this);
    pCancel->setObjectName(QStringLiteral("2"));
    pButtons->addWidget(m_pSelect);
    pButtons->addWidget(m_pDelete);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    connect(m_pSelect, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] { OnSelChange(); });

    m_pList->clear();
    for (const auto& [name, value] : m_pDoc->m_chartSettings)
        m_pList->addItem(QString::fromStdString(name));
    m_pList->setCurrentRow(-1);
    m_pList->clearSelection();
    // Called directly because clearing an already empty selection emits no signal; without it both
    // buttons would start enabled.
    OnSelChange();
}

void CSelChartSetDlg::TakeSelection() {
    const auto selected = m_pList->selectedItems();
    // With no selection the name becomes empty, which the other methods read as "nothing chosen".
    m_strName = selected.isEmpty() ? std::string() : selected.front()->text().toStdString();
}

void CSelChartSetDlg::OnSelChange() {
    TakeSelection();
    m_pSelect->setEnabled(!m_strName.empty());
    m_pDelete->setEnabled(!m_strName.empty());
}

void CSelChartSetDlg::OnOK() {
    TakeSelection();
    if (!m_strName.empty())
        accept();
}

void CSelChartSetDlg::OnDelete() {
    TakeSelection();
    if (m_strName.empty())
        return;
    // The map entry goes first, while m_strName still holds the chosen name: removing the row can
    // move the selection to a neighbour and so rewrite m_strName through OnSelChange().
    m_pDoc->m_chartSettings.erase(m_strName);
    m_pDoc->SetModifiedFlag();
    delete m_pList->selectedItems().front();
    m_pList->clearSelection();
    m_pList->setCurrentRow(-1);
    OnSelChange();
}
