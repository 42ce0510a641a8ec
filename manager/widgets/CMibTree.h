#pragma once
// The MIB tree picker: the modal dialog through which every screen chooses a MIB object of the
// loaded tree, with filters, search and descriptions. The caller may preset m_strOid,
// m_bAddIndex and m_strIndex, runs DoModal (IDOK 1 / IDCANCEL 2) and after IDOK reads
// m_strOid, m_bExpandGroup, m_SettableNames and m_ReadableNames.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct tree;

class CMibTree : public QDialog {
public:
    // Filter codes besides module ids.
    static constexpr int kFilterAll = -1;
    static constexpr int kFilterTrap = -2;
    static constexpr int kFilterSettable = -3;

    explicit CMibTree(QWidget* pParent = nullptr);
    ~CMibTree() override;

    int DoModal();

    int m_bAddIndex = 0;
    QString m_strIndex;
    QString m_strOid;
    int m_bExpandGroup = 0;
    QStringList m_SettableNames;
    QStringList m_ReadableNames;

    // The handlers (DoModal runs OnInitDialog; tests call them on a shown dialog).
    void OnInitDialog();
    void OnOK();
    void OnSearch();
    void OnFilterChange();

    QTreeWidget* Tree() const { return m_pTree; }
    QComboBox* Filter() const { return m_pFilter; }
    QCheckBox* AddIndexCheck() const { return m_pAddIndex; }
    QComboBox* IndexCombo() const { return m_pIndex; }
    QLineEdit* OidEdit() const { return m_pOid; }
    QLineEdit* SearchEdit() const { return m_pSearch; }
    QPlainTextEdit* Description() const { return m_pDescr; }
    QCheckBox* ExpandGroupCheck() const { return m_pExpandGroup; }
    // The library node of an item.
    static tree* NodeOf(const QTreeWidgetItem* pItem);

private:
    void UpdateData(bool bSave);
    void FillFilterList(const QString& strSaved);
    void RebuildTree();
    void InsertNode(tree* pNode, QTreeWidgetItem* pParent, int nFilter);
    void ExpandItem(QTreeWidgetItem* pItem, int nFilter);
    void OnSelChanged(QTreeWidgetItem* pItem);
    void ShowDescription(tree* pNode);

    QTreeWidget* m_pTree = nullptr;
    QCheckBox* m_pAddIndex = nullptr;
    QComboBox* m_pIndex = nullptr;
    QLineEdit* m_pOid = nullptr;
    QPlainTextEdit* m_pDescr = nullptr;
    QComboBox* m_pFilter = nullptr;
    QCheckBox* m_pExpandGroup = nullptr;
    QLineEdit* m_pSearch = nullptr;
    QString m_strSearch;
    QString m_strLastSel;
    QTreeWidgetItem* m_pSelectAfterBuild = nullptr;
    bool m_bBuilding = false;
};
