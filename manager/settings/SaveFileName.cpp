/*
 * Asks for a path to save to, through a replaceable chooser or else Qt's file dialog.
 */
#include "manager/settings/SaveFileName.h"

#include <QFileDialog>

namespace settings {

namespace {
// A function-local static is built on first use, so setting the chooser during start-up of other
// statics works.
SaveFileChooser& Chooser() {
    static SaveFileChooser chooser;
    return chooser;
}
} // namespace

void SetSaveFileChooser(SaveFileChooser chooser) {
    Chooser() = std::move(chooser);
}

QString SaveFileName(QWidget* pParent, const QString& strDefaultName, const QString& strDefaultExt,
                     const QString& strFilter) {
    if (Chooser())
        return Chooser()(strDefaultName);
    QFileDialog dialog(pParent, QString(), QString(), strFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Appended when the typed name has no suffix of its own.
    dialog.setDefaultSuffix(strDefaultExt);
    dialog.selectFile(strDefaultName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

} // namespace settings
