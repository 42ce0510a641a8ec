#pragma once
// The modal symbol picker: nine category pages of the application's icons. Pages are built
// when first shown and only those apply on OK.
#include <QDialog>

#include <string>
#include <vector>

class CSymbolSelPage;
class QTabWidget;

class CSymbolSelSheet : public QDialog {
public:
    static constexpr int kPageCount = 9;

    CSymbolSelSheet(const std::string& strTitle, QWidget* pParent = nullptr, int nFirstPage = 0);
    int DoModal();
    void OnOK();

    // The first choice in the order 会社ロゴ, ＨＵＢ, ルータ, ネットワーク, その他, パソコン,
    // ワークステーション, サーバ, すべて; empty without any.
    std::string GetSelectedSymbol() const;

    int m_nFirstPage = 0;
    CSymbolSelPage* Page(int n) const { return m_pages[n]; }
    QTabWidget* Tabs() const { return m_pTabs; }

private:
    void OnPageShown(int nIndex);

    QTabWidget* m_pTabs = nullptr;
    std::vector<CSymbolSelPage*> m_pages;
};
