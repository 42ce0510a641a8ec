#pragma once
// "WAN": adds or changes a WAN cloud with its address text and symbol.
#include <QDialog>

#include <cstdint>
#include <string>

class CVIRELDoc;
class QLabel;
class QLineEdit;
class QPushButton;

class CAddModWan : public QDialog {
public:
    explicit CAddModWan(QWidget* pParent = nullptr);
    int DoModal();
    void OnOK();
    void OnChangeIcon();
    void OnChangeName();

    int m_bAdd = 1;
    int32_t m_x = 0;
    int32_t m_y = 0;
    std::string m_strName;
    std::string m_strOldName;
    std::string m_strAddress = "0.0.0.0/32";
    std::string m_strIcon = "WAN";
    // The map document (the application's when not set).
    CVIRELDoc* m_pDoc = nullptr;

private:
    void ReadFields();
    void ShowIcon();

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QLabel* m_pIcon = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pChange = nullptr;
};
