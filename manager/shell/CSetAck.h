#pragma once
// "一括確認": the reason text for acknowledging several nodes at once.
#include <QDialog>

#include <string>

class QComboBox;

class CSetAck : public QDialog {
public:
    static constexpr int kMaxReason = 128;

    explicit CSetAck(QWidget* pParent = nullptr);
    int DoModal();

    std::string m_strReason;

private:
    QComboBox* m_pReason = nullptr;
};
