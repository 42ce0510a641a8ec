#pragma once
// The polling settings dialog (dialog 220 "ポーリング設定"): level, definition, description,
// log mode and interval of one polling. The opener sets the members, runs DoModal and applies
// them after IDOK; the dialog writes nothing itself.
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

class CPollingSetupDlg : public QDialog {
public:
    explicit CPollingSetupDlg(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    // False when the dialog stays open.
    bool OnOK();
    void UpdateData(bool bSave);

    QString m_strLevel;
    int m_nLogMode = 0;
    int m_nInterval = 0;
    QString m_strDefinition;
    QString m_strDescription;

    QComboBox* m_pLevel = nullptr;       // 1062
    QComboBox* m_pLogMode = nullptr;     // 1065
    QLineEdit* m_pInterval = nullptr;    // 1024
    QLineEdit* m_pDefinition = nullptr;  // 1237
    QLineEdit* m_pDescription = nullptr; // 1216

private:
    bool ReadControls();
};
