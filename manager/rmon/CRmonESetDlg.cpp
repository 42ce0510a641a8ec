/*
 * Builds the form for a new RMON event row and moves its four values between widgets and members.
 * The constructor registers each widget under its id, and UpdateData finds it again by that id, so
 * both must use the same ids and widget types. The caller reads the members after DoModal has
 * returned IDOK.
 */
#include "manager/rmon/CRmonESetDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>

CRmonESetDlg::CRmonESetDlg(QWidget* pParent) : CRmonRowDlg(pParent) {
    setWindowTitle(QStringLiteral("RMONイベント設定"));
    auto* pDescription = new QLineEdit(this);
    auto* pAction = new QComboBox(this);
    // The order is that of eventType, from none (1) to log-and-trap (4). The caller sends the
    // position plus 1, so reordering these items would change what is sent.
    pAction->addItems({QStringLiteral("何もしない"), QStringLiteral("ログのみ"),
                       QStringLiteral("TRAP送信"), QStringLiteral("両方")});
    auto* pCommunity = new QLineEdit(this);
    auto* pOwner = new QLineEdit(this);
    AddControl(IDC_DESCRIPTION, pDescription);
    AddControl(IDC_ACTION, pAction);
    AddControl(IDC_COMMUNITY, pCommunity);
    AddControl(IDC_OWNER, pOwner);
    auto* pForm = new QFormLayout;
    pForm->addRow(QStringLiteral("イベント内容"), pDescription);
    pForm->addRow(QStringLiteral("動作"), pAction);
    pForm->addRow(QStringLiteral("Community"), pCommunity);
    pForm->addRow(QStringLiteral("オーナー文字列"), pOwner);
    Body()->addLayout(pForm);
}

bool CRmonESetDlg::UpdateData(bool bSave) {
    auto* pDescription = Control<QLineEdit>(IDC_DESCRIPTION);
    auto* pAction = Control<QComboBox>(IDC_ACTION);
    auto* pCommunity = Control<QLineEdit>(IDC_COMMUNITY);
    auto* pOwner = Control<QLineEdit>(IDC_OWNER);
    if (bSave) {
        m_strDescription = pDescription->text();
        // currentIndex is -1 when nothing is selected; that is stored as 0, the first action.
        m_nAction = std::max(0, pAction->currentIndex());
        m_strCommunity = pCommunity->text();
        m_strOwner = pOwner->text();
    } else {
        pDescription->setText(m_strDescription);
        pAction->setCurrentIndex(std::clamp(m_nAction, 0, pAction->count() - 1));
        pCommunity->setText(m_strCommunity);
        pOwner->setText(m_strOwner);
    }
    return true;
}
