#pragma once
// Every message box of the viewers goes through here, so that tests can answer them. Each
// program wraps it with its own caption.
#include <QString>

#include <functional>

class QWidget;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;

// Shows text (plain text, never markup) and returns the button pressed.
int ViewerMessageBox(QWidget* pParent, const QString& strText, unsigned nType,
                     const QString& strCaption);

// Tests: answer every message box with this function instead of showing it; an empty
// function shows them again.
using ViewerMessageBoxAnswer =
    std::function<int(const QString& text, unsigned type, const QString& caption)>;
void SetViewerMessageBoxAnswer(ViewerMessageBoxAnswer answer);
