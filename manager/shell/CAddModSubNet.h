#pragma once
// "サブネット": adds or changes a sub-map symbol naming another map file.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class CVIRELDoc;
class QLabel;
class QLineEdit;
class QPushButton;

class CAddModSubNet : public QDialog {
public:
    explicit CAddModSubNet(QWidget* pParent = nullptr);
    int DoModal();
    void OnOK();
    void OnChangeIcon();
    void OnBrowseMapFile();
    // Tests: the file the open dialog returns (empty: cancelled).
    using FileChooser = std::function<QString()>;
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    int m_bAdd = 1;
    int32_t m_x = 0;
    int32_t m_y = 0;
    std::string m_strName;
    std::string m_strOldName;
    std::string m_strMapFile;
    std::string m_strIcon = "WAN";
    // The map document (the application's when not set).
    CVIRELDoc* m_pDoc = nullptr;

private:
    void ReadFields();
    void ShowIcon();

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pMapFile = nullptr;
    FileChooser m_chooser;
    QLabel* m_pIcon = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pChange = nullptr;
    QPushButton* m_pBrowse = nullptr;
};
