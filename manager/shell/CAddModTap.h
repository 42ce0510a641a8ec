#pragma once
// "BUS/RING": adds or changes a bus or ring segment; a new one gets its taps laid out here.
#include <QDialog>

#include <cstdint>
#include <string>

class CVIRELDoc;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CAddModTap : public QDialog {
public:
    explicit CAddModTap(QWidget* pParent = nullptr);
    int DoModal();
    void OnOK();
    void OnChangeName();

    // The body of a new segment: "\n{", one "\nTAP i x y" per tap, "\n}\n".
    static std::string MakeTapBody(const std::string& strKind, int nTaps, int32_t x, int32_t y);

    int m_bAdd = 1;
    int32_t m_x = 0;
    int32_t m_y = 0;
    std::string m_strName;
    std::string m_strOldName;
    std::string m_strKind = "BUS";
    std::string m_strAddress = "0.0.0.0/32";
    std::string m_strTapCount = "2";
    bool m_bRelayout = false;
    std::string m_strBody;
    // The map document (the application's when not set).
    CVIRELDoc* m_pDoc = nullptr;

private:
    void ReadFields();

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pKind = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QComboBox* m_pTapCount = nullptr;
    QCheckBox* m_pRelayout = nullptr;
    QPushButton* m_pOk = nullptr;
};
