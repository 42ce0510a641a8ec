/*
 * Builds both button rows through MakeButtons, which creates, names and connects the buttons. The
 * dialog owns the row, and the caller places it in a layout.
 */
#include "manager/shell/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include <utility>

namespace {
QDialogButtonBox* MakeButtons(QDialog* pDlg, const QString& strOk, const QString& strCancel,
                              std::function<void()> onOk, QPushButton** ppOk) {
    auto* pButtons = new QDialogButtonBox(pDlg);
    QPushButton* pOk = pButtons->addButton(strOk, QDialogButtonBox::AcceptRole);
    pOk->setObjectName(QStringLiteral("1"));
    pButtons->addButton(strCancel, QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("2"));
    // Accepting only calls onOk and does not close the dialog. That lets onOk check the input and
    // keep the dialog open; it must close the dialog itself.
    QObject::connect(pButtons, &QDialogButtonBox::accepted, pDlg, std::move(onOk));
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDlg, &QDialog::reject);
    if (ppOk)
        *ppOk = pOk;
    return pButtons;
}
} // namespace

QDialogButtonBox* MakeSetCancelButtons(QDialog* pDlg, std::function<void()> onOk,
                                       QPushButton** ppOk) {
    QPushButton* pOk = nullptr;
    QDialogButtonBox* pButtons =
        MakeButtons(pDlg, QStringLiteral("設定"), QStringLiteral("取消"), std::move(onOk), &pOk);
    // Makes Enter press this button when no other auto-default button has the focus.
    pOk->setDefault(true);
    if (ppOk)
        *ppOk = pOk;
    return pButtons;
}

QDialogButtonBox* MakeOkCancelButtons(QDialog* pDlg, std::function<void()> onOk) {
    return MakeButtons(pDlg, QStringLiteral("OK"), QStringLiteral("キャンセル"), std::move(onOk),
                       nullptr);
}
