/*
 * Shows a modal message box described by Windows-style flags and returns the matching Windows
 * button id. A handler set beforehand replaces the dialog and supplies the result itself.
 */
#include "panel/TrovisMessageBox.h"

#include <QMessageBox>

namespace {
TrovisMessageBoxAnswer& Answer() {
    static TrovisMessageBoxAnswer answer;
    return answer;
}
} // namespace

void SetTrovisMessageBoxAnswer(TrovisMessageBoxAnswer answer) {
    Answer() = std::move(answer);
}

int TrovisMessageBox(QWidget* pParent, const QString& strText, unsigned nType,
                     const QString& strCaption) {
    // An empty handler counts as false, so setting one restores the real dialog.
    if (Answer())
        return Answer()(strText, nType, strCaption);
    QMessageBox box(pParent);
    box.setWindowTitle(strCaption);
    // Keeps Qt from reading markup in the text, such as a file name containing angle brackets.
    box.setTextFormat(Qt::PlainText);
    box.setText(strText);
    if (nType & MB_ICONSTOP)
        box.setIcon(QMessageBox::Critical);
    else if (nType & MB_ICONQUESTION)
        box.setIcon(QMessageBox::Question);
    else if (nType & MB_ICONINFORMATION)
        box.setIcon(QMessageBox::Information);
    if ((nType & 0xF) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Any result but Yes counts as No.
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}
