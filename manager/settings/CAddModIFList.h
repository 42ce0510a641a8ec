#pragma once
// The interface entry dialog (dialog 138 "Ｉ/Ｆ設定"): one interface watch. The page fills
// the members from a row, runs DoModal and reads them back after IDOK.
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

class CAddModIFList : public QDialog {
public:
    explicit CAddModIFList(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    bool OnOK();
    void UpdateData(bool bSave);
    // "<<" beside "動作状態" (true) or "制御状態" (false).
    void OnSelectVariable(bool bOper);

    QString m_strLevel = QStringLiteral("OFF");
    int m_nInterval = 0;
    QString m_strAddress = QStringLiteral("0.0.0.0");
    QString m_strType;
    QString m_strDescription;
    QString m_strOperVar;
    QString m_strOperNormal = QStringLiteral("1");
    QString m_strOperAbnormal = QStringLiteral("2");
    QString m_strAdminVar;
    QString m_strAdminNormal = QStringLiteral("1");
    QString m_strAdminAbnormal = QStringLiteral("2");

    QComboBox* m_pLevel = nullptr;         // 1062
    QLineEdit* m_pInterval = nullptr;      // 1024
    QLineEdit* m_pAddress = nullptr;       // 1100
    QLineEdit* m_pType = nullptr;          // 1102
    QLineEdit* m_pDescription = nullptr;   // 1105
    QLineEdit* m_pOperVar = nullptr;       // 1099
    QLineEdit* m_pOperNormal = nullptr;    // 1070
    QLineEdit* m_pOperAbnormal = nullptr;  // 1072
    QLineEdit* m_pAdminVar = nullptr;      // 1074
    QLineEdit* m_pAdminNormal = nullptr;   // 1077
    QLineEdit* m_pAdminAbnormal = nullptr; // 1081

private:
    bool ReadControls();
};
