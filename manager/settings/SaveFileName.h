#pragma once
// The save-file dialog of the node state dialog and the address list. Tests answer it so that
// nothing waits for a user; without an answer the real dialog runs.
#include <QString>

#include <functional>

class QWidget;

namespace settings {

// Returns the chosen path, empty when cancelled.
using SaveFileChooser = std::function<QString(const QString& strDefaultName)>;
void SetSaveFileChooser(SaveFileChooser chooser);
// strFilter is a Qt name filter list ("CSV File (*.csv)"); the dialog asks before it
// overwrites a file.
QString SaveFileName(QWidget* pParent, const QString& strDefaultName, const QString& strDefaultExt,
                     const QString& strFilter);

} // namespace settings
