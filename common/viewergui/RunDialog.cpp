/*
 * Every result other than Accepted, such as Escape, becomes IDCANCEL.
 */
#include "common/viewergui/RunDialog.h"

#include "common/viewergui/ViewerMessageBox.h"

#include <QDialog>

int RunDialog(QDialog& dlg) {
    return dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
