#pragma once
// The polling entry dialog (dialog 139 "ポーリング追加"): picks one definition of the
// application's polling catalog, filtered by group, and edits the catalog through the method
// buttons (those changes are in effect at once, also when the dialog is cancelled).
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CAddModPollList : public QDialog {
public:
    explicit CAddModPollList(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    bool OnOK();
    void UpdateData(bool bSave);
    // Rows of the catalog entries of the selected group.
    void FillMethodList();
    // The user changed the selection in the list.
    void OnSelectionChanged();
    void OnAddMethod();
    void OnEditMethod();
    void OnDeleteMethod();

    QString m_strLevel;
    int m_nInterval = 0;
    QString m_strIndex;
    int m_nLogMode = 0;
    QString m_strGroup;
    QString m_strDefinition;
    QString m_strName;

    QComboBox* m_pLevel = nullptr;    // 1062
    QLineEdit* m_pInterval = nullptr; // 1024
    QLineEdit* m_pIndex = nullptr;    // 1127
    QComboBox* m_pLogMode = nullptr;  // 1068
    QComboBox* m_pGroup = nullptr;    // 1189
    QTreeWidget* m_pList = nullptr;   // 1085
    QPushButton* m_pAdd = nullptr;    // 1295
    QPushButton* m_pEdit = nullptr;   // 1303
    QPushButton* m_pDelete = nullptr; // 1307
    QPushButton* m_pOk = nullptr;     // "設定"

private:
    bool ReadControls();
    QTreeWidgetItem* FirstSelected() const;
    void UpdateMethodButtons();
};
