#pragma once
// Every message box of the MIB table viewer goes through the viewers' helper, under its own
// caption.
#include "common/viewergui/ViewerMessageBox.h"

#include <utility>

// Shows text (plain text, never markup) and returns the button pressed.
inline int ZankoMessageBox(QWidget* pParent, const QString& strText, unsigned nType = MB_OK,
                           const QString& strCaption = QStringLiteral("ZANKO")) {
    return ViewerMessageBox(pParent, strText, nType, strCaption);
}

// Tests: answer every message box with this function instead of showing it; an empty
// function shows them again.
using ZankoMessageBoxAnswer = ViewerMessageBoxAnswer;
inline void SetZankoMessageBoxAnswer(ZankoMessageBoxAnswer answer) {
    SetViewerMessageBoxAnswer(std::move(answer));
}
