/*
 * Lists the application's icons that fit one marker and keeps the name chosen. OnInitDialog has to
 * run before OnOK can find a selection, and it fills the list only once.
 */
#include "manager/shell/CSymbolSelPage.h"

#include "manager/shell/CVIRELApp.h"

#include <QListWidget>
#include <QVBoxLayout>

CSymbolSelPage::CSymbolSelPage(std::string strMarker, QWidget* pParent)
    : QWidget(pParent), m_strMarker(std::move(strMarker)) {
    auto* pLayout = new QVBoxLayout(this);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("1279"));
    m_pList->setViewMode(QListView::IconMode);
    m_pList->setIconSize(QSize(32, 32));
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setMovement(QListView::Static);
    m_pList->setMinimumSize(420, 260);
    pLayout->addWidget(m_pList);
}

void CSymbolSelPage::OnInitDialog() {
    if (m_bBuilt)
        return;
    m_bBuilt = true;
    CVIRELApp* pApp = GetVirelApp();
    if (!pApp)
        return;
    // Names are stored in upper case; markers are written so.
    for (const auto& [name, pEntry] : pApp->m_iconTable) {
        // With the marker _PC, DESK_PC1 is listed and MAIN_SV is not. An empty marker turns the
        // filter off, and an entry without a name passes on each page.
        if (!m_strMarker.empty() && !name.empty() && name.find(m_strMarker) == std::string::npos)
            continue;
        auto* pItem = new QListWidgetItem(QIcon(pApp->GetLargeImage(pEntry->m_nImage)),
                                          QString::fromStdString(name));
        m_pList->insertItem(0, pItem);
    }
    m_pList->sortItems();
}

// Without a selection m_strSymbol keeps its value.
void CSymbolSelPage::OnOK() {
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    if (selected.size() == 1)
        m_strSymbol = selected.front()->text().toStdString();
}
