#pragma once
// "外部コマンド実行確認": a user tool's command, shown for confirmation and editing.
#include <QDialog>

#include <string>

class QLineEdit;

class CExeCmdDlg : public QDialog {
public:
    explicit CExeCmdDlg(QWidget* pParent = nullptr);
    int DoModal();

    std::string m_strCommand;

private:
    QLineEdit* m_pCommand = nullptr;
};
