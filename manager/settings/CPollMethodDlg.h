#pragma once
// The polling method editor (dialog 154 "ポーリング方式設定"): name, definition and group of
// one catalog entry. The opener sets the members, runs DoModal and reads them after IDOK.
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

class CPollMethodDlg : public QDialog {
public:
    explicit CPollMethodDlg(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    bool OnOK();
    void UpdateData(bool bSave);
    // "<<": a MIB object for MIBGET, a program for EXEC, inserted at the caret.
    void OnSelectObject();

    QString m_strName;
    QString m_strDefinition;
    QString m_strGroup;

    QLineEdit* m_pName = nullptr;       // 1216
    QLineEdit* m_pDefinition = nullptr; // 1237
    QComboBox* m_pGroup = nullptr;      // 1189
};
