/*
 * Shows a modal Qt message box from Win32-style flags and returns a Win32-style button id. When an
 * answer function is set, it replaces the box entirely and its result is returned, so callers run
 * without a user.
 */
#include "mibtable/ZankoMessageBox.h"

#include <QMessageBox>

namespace {
// The function-local static is built on first use, so an answer can be set even during static
// initialization elsewhere.
ZankoMessageBoxAnswer& Answer() {
    static ZankoMessageBoxAnswer answer;
    return answer;
}
} // namespace

void SetZankoMessageBoxAnswer(ZankoMessageBoxAnswer answer) {
    Answer() = std::move(answer);
}

int ZankoMessageBox(QWidget* pParent, const QString& strText, unsigned nType,
                    const QString& strCaption) {
    if (Answer())
        return Answer()(strText, nType, strCaption);
    QMessageBox box(pParent);
    box.setWindowTitle(strCaption);
    // Without this Qt would guess the format, and text that looks like markup would be rendered
    // instead of shown literally.
    box.setTextFormat(Qt::PlainText);
    box.setText(strText);
    if (nType & MB_ICONSTOP)
        box.setIcon(QMessageBox::Critical);
    else if (nType & MB_ICONINFORMATION)
        box.setIcon(QMessageBox::Information);
    // The low four bits select the buttons, apart from the icon bits. Closing a Yes/No box without
    // choosing Yes counts as No.
    if ((nType & 0xF) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}
