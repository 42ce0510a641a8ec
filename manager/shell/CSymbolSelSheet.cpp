/*
 * Offers the icons on one tab per category and returns a single name. Pages are filled when first
 * shown, OK collects the choice of each filled page, and GetSelectedSymbol then picks one of them
 * by a fixed priority.
 */
#include "manager/shell/CSymbolSelSheet.h"

#include "common/viewergui/RunDialog.h"
#include "manager/shell/CSymbolSelPage.h"
#include "manager/shell/DialogButtons.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct tagPageDef {
    const char* pszLabel;
    const char* pszMarker;
};
// The position here is the tab index that kChoiceOrder refers to, so both tables have to change
// together.
const tagPageDef kPages[CSymbolSelSheet::kPageCount] = {
    {"パソコン", "_PC"},
    {"ＨＵＢ", "_HB"},
    {"ルータ", "_RT"},
    {"ネットワーク", "_NET"},
    {"ワークステーション", "_WS"},
    {"サーバ", "_SV"},
    {"会社ロゴ", "_CO"},
    {"その他のネットワーク機器", "_OT"},
    {"すべてのアイコン", ""},
};
// Tab indexes in the order the choice is looked for.
const int kChoiceOrder[CSymbolSelSheet::kPageCount] = {6, 1, 2, 3, 7, 0, 4, 5, 8};

} // namespace

CSymbolSelSheet::CSymbolSelSheet(const std::string& strTitle, QWidget* pParent, int nFirstPage)
    : QDialog(pParent), m_nFirstPage(nFirstPage) {
    setWindowTitle(QString::fromStdString(strTitle));
    auto* pLayout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    for (const tagPageDef& def : kPages) {
        auto* pPage = new CSymbolSelPage(def.pszMarker, m_pTabs);
        m_pages.push_back(pPage);
        m_pTabs->addTab(pPage, QString::fromUtf8(def.pszLabel));
    }
    pLayout->addWidget(m_pTabs);
    pLayout->addWidget(MakeOkCancelButtons(this, [this] { OnOK(); }));
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CSymbolSelSheet::OnPageShown);
}

int CSymbolSelSheet::DoModal() {
    const int nFirst = m_nFirstPage >= 0 && m_nFirstPage < kPageCount ? m_nFirstPage : 0;
    m_pTabs->setCurrentIndex(nFirst);
    // Needed because setCurrentIndex sends no signal when the tab is already current, as tab 0 is
    // at first; a second call for the same page does nothing.
    OnPageShown(nFirst);
    return RunDialog(*this);
}

void CSymbolSelSheet::OnPageShown(int nIndex) {
    // QTabWidget reports -1 when no tab is current.
    if (nIndex >= 0 && nIndex < kPageCount)
        m_pages[nIndex]->OnInitDialog();
}

void CSymbolSelSheet::OnOK() {
    for (CSymbolSelPage* pPage : m_pages)
        if (pPage->IsBuilt())
            pPage->OnOK();
    accept();
}

std::string CSymbolSelSheet::GetSelectedSymbol() const {
    for (int n : kChoiceOrder)
        if (!m_pages[n]->m_strSymbol.empty())
            return m_pages[n]->m_strSymbol;
    return {};
}
