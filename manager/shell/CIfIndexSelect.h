#pragma once
// "ライン設定": the interface of a node at which a line ends, and the line's width and style.
#include <QDialog>

#include <string>

class CNodeNetwork;
class CVIRELDoc;
class QComboBox;
class QLineEdit;
class QTreeWidget;

class CIfIndexSelect : public QDialog {
public:
    explicit CIfIndexSelect(QWidget* pParent = nullptr);
    int DoModal();
    void OnInitDialog();
    void OnOK();
    void OnColumnClick(int nColumn);

    std::string m_strIfIndex; // the chosen row's third column: an interface name or "ANY"
    std::string m_strNodeName;
    CVIRELDoc* m_pDoc = nullptr;
    CNodeNetwork* m_pNode = nullptr; // only for a NODE
    int m_nWidth = 0;                // 0: the "Setup" default width, else 1..3 pixels
    int m_nStyle = 0;                // 0 solid, 1 dotted

    QTreeWidget* InterfaceList() const { return m_pList; }

private:
    QLineEdit* m_pName = nullptr;
    QComboBox* m_pWidth = nullptr;
    QComboBox* m_pStyle = nullptr;
    QTreeWidget* m_pList = nullptr;
};
