#pragma once
// One category page of the symbol picker: the large icons whose names contain its marker.
#include <QWidget>

#include <string>

class QListWidget;

class CSymbolSelPage : public QWidget {
public:
    CSymbolSelPage(std::string strMarker, QWidget* pParent = nullptr);

    // Fills the list when the page is first shown.
    void OnInitDialog();
    // The sheet's OK, for pages that were shown.
    void OnOK();
    bool IsBuilt() const { return m_bBuilt; }
    QListWidget* List() const { return m_pList; }

    std::string m_strMarker;
    std::string m_strSymbol; // the chosen name, empty until chosen

private:
    QListWidget* m_pList = nullptr;
    bool m_bBuilt = false;
};
