#pragma once
// The button rows the manager's dialogs share; ids 1 and 2 are what tests press.
#include <QDialogButtonBox>

#include <functional>

class QDialog;
class QPushButton;

// "設定" (id 1, default) calls onOk; "取消" (id 2) rejects. ppOk receives "設定" when given.
QDialogButtonBox* MakeSetCancelButtons(QDialog* pDlg, std::function<void()> onOk,
                                       QPushButton** ppOk = nullptr);

// "OK" (id 1) calls onOk; "キャンセル" (id 2) rejects. The property sheets have no Apply or Help.
QDialogButtonBox* MakeOkCancelButtons(QDialog* pDlg, std::function<void()> onOk);
