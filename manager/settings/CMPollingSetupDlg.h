#pragma once
// The bulk polling settings dialog (dialog 152 "ポーリング一括設定"): level, log mode and
// interval, each applied by the opener only when its "変更する。" box is ticked.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

class CMPollingSetupDlg : public QDialog {
public:
    explicit CMPollingSetupDlg(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    bool OnOK();
    void UpdateData(bool bSave);
    // After a click on one of the boxes: read the controls, enable the fields.
    void OnChangeCheck();

    int m_bChangeLevel = 0;
    int m_bChangeLogMode = 0;
    int m_bChangeInterval = 0;
    QString m_strLevel = QStringLiteral("OFF");
    int m_nLogMode = 0;
    int m_nInterval = 0;

    QCheckBox* m_pChangeLevel = nullptr;    // 1390
    QCheckBox* m_pChangeLogMode = nullptr;  // 1391
    QCheckBox* m_pChangeInterval = nullptr; // 1392
    QComboBox* m_pLevel = nullptr;          // 1062
    QComboBox* m_pLogMode = nullptr;        // 1065
    QLineEdit* m_pInterval = nullptr;       // 1024

private:
    bool ReadControls();
    void EnableFields();
};
