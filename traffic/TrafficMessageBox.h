#pragma once
// Every message box of the traffic graph viewer goes through the viewers' helper, under its own
// caption.
#include "common/viewergui/ViewerMessageBox.h"

#include <utility>

// Shows text (plain text, never markup) and returns the button pressed.
inline int TrafficMessageBox(QWidget* pParent, const QString& strText, unsigned nType = MB_OK,
                             const QString& strCaption = QStringLiteral("traffic")) {
    return ViewerMessageBox(pParent, strText, nType, strCaption);
}

// Tests: answer every message box with this function instead of showing it; an empty
// function shows them again.
using TrafficMessageBoxAnswer = ViewerMessageBoxAnswer;
inline void SetTrafficMessageBoxAnswer(TrafficMessageBoxAnswer answer) {
    SetViewerMessageBoxAnswer(std::move(answer));
}
