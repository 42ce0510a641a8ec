/*
 * Shows a modal message box described by Windows-style type flags and returns the ID that matches
 * the button pressed. When an answer function has been set, it receives the text, type and final
 * caption, and its result is returned without any box.
 */
#include "manager/shell/VirelMessageBox.h"

#include "manager/res/VirelResource.h"

#include <QMessageBox>

namespace {
// A static inside the function is built on first use, so it is ready even while other statics are
// being set up.
VirelMessageBoxAnswer& Answer() {
    static VirelMessageBoxAnswer answer;
    return answer;
}
} // namespace

void SetVirelMessageBoxAnswer(VirelMessageBoxAnswer answer) {
    Answer() = std::move(answer);
}

int VirelMessageBox(QWidget* pParent, const QString& strText, unsigned nType,
                    const QString& strCaption) {
    const QString caption = strCaption.isEmpty() ? QString::fromUtf8(kAppTitle) : strCaption;
    if (Answer())
        return Answer()(strText, nType, caption);
    QMessageBox box(pParent);
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(strText);
    // The type packs two fields: 0x24 gives 0x20 here for the icon and 0x4 below for the buttons.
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
        // Closing the box without choosing Yes counts as No.
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    case MB_YESNOCANCEL: {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        const int r = box.exec();
        return r == QMessageBox::Yes ? IDYES : r == QMessageBox::No ? IDNO : IDCANCEL;
    }
    default:
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return IDOK;
    }
}
