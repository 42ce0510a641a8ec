/*
 * Translates MB_ flags into a modal QMessageBox and its button back into an ID value. An installed
 * answer function is asked first, and then no box is created.
 */
#include "common/viewergui/ViewerMessageBox.h"

#include <QMessageBox>

namespace {
// A local static is constructed on first use, so an answer can be set even during another file's
// static initialization.
ViewerMessageBoxAnswer& Answer() {
    static ViewerMessageBoxAnswer answer;
    return answer;
}
} // namespace

void SetViewerMessageBoxAnswer(ViewerMessageBoxAnswer answer) {
    Answer() = std::move(answer);
}

int ViewerMessageBox(QWidget* pParent, const QString& strText, unsigned nType,
                     const QString& strCaption) {
    if (Answer())
        return Answer()(strText, nType, strCaption);
    QMessageBox box(pParent);
    box.setWindowTitle(strCaption);
    box.setTextFormat(Qt::PlainText);
    box.setText(strText);
    // The flags hold the icon in bits 4 to 7 and the buttons in bits 0 to 3: 0x24 is
    // MB_ICONQUESTION with MB_YESNO.
    switch (nType & 0xF0) {
    case MB_ICONSTOP:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (nType & 0xF) {
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    case MB_YESNOCANCEL: {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        const int r = box.exec();
        return r == QMessageBox::Yes ? IDYES : r == QMessageBox::No ? IDNO : IDCANCEL;
    }
    // Button sets not handled above get a single OK and return IDOK however the box closes.
    default:
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return IDOK;
    }
}
