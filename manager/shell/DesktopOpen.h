#pragma once
// Opening a file or a web page with the desktop's own application. Where the desktop has no
// opener, or no application for the file, a message box says what failed and where the file is,
// instead of nothing happening.
#include <QString>

class QWidget;

// Opens a local file (bLocalFile) or a URL with the desktop opener, without waiting for it.
// strWhat names the target in the message ("マニュアル"). False when a local file is missing (the
// message was shown); a failure of the opener is shown when it is known.
bool OpenInDesktop(QWidget* pParent, const QString& strWhat, const QString& strTarget,
                   bool bLocalFile);

// The opener program; "xdg-open" unless a test sets another one (empty: back to xdg-open).
void SetDesktopOpenerProgram(const QString& strProgram);
