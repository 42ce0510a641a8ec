#pragma once
// The polling method list (dialog 155 "ポーリング方式一覧"): the application's whole polling
// catalog, edited in place (every change is in effect at once; the catalog is saved at exit).
#include <QDialog>
#include <QString>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CPmListDlg : public QDialog {
public:
    explicit CPmListDlg(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    // Rebuilds the rows from the catalog.
    void FillList();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    // "ファイルから": asks for a file and imports it.
    void OnLoadFile();
    // Imports the catalog lines of a file; false when it cannot be opened.
    bool LoadFromFile(const QString& strPath);

    QTreeWidget* m_pList = nullptr;   // 1279
    QPushButton* m_pAdd = nullptr;    // 1285
    QPushButton* m_pEdit = nullptr;   // 1299
    QPushButton* m_pDelete = nullptr; // 1305
    QPushButton* m_pLoad = nullptr;   // 1308

private:
    QTreeWidgetItem* FirstSelected() const;
};
