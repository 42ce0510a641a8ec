#pragma once
// The modal "アドレス管理" dialog (dialog 180): every NODE of the map with its address, name,
// MAC address, vendor and DHCP role; forgets DHCP observations and exports the list as CSV
// or XML. Filling a row completes the node's MAC, vendor and DHCP texts in memory.
#include <QDialog>
#include <QString>

#include <string>

class CVIRELDoc;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CAddrListDlg : public QDialog {
public:
    static constexpr int kKeyRole = Qt::UserRole + 1; // the node's name

    explicit CAddrListDlg(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    void OnClickList();
    void OnDhcpClear();
    void OnCsv();
    void OnXml();
    void OnHeader(int nColumn);
    void Sort(int nColumn);

    // The XML document of the rows in their current order (CP932).
    std::string MakeXml(const std::string& strTimeStamp) const;
    // The direction switch shared by every opening; tests reset it.
    static void ResetSortDirection();

    CVIRELDoc* m_pDoc = nullptr; // the application's document when not set
    QTreeWidget* m_pList = nullptr;
    QPushButton* m_pDhcpClear = nullptr;
    QPushButton* m_pCsv = nullptr;
    QPushButton* m_pXml = nullptr;

private:
    CVIRELDoc* Doc() const;
};
