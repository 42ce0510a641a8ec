/*
 * Puts replaceable hooks for file names and polling settings between the log screens and the user,
 * and adds a printf-style formatter. The hooks sit in function-local statics that start empty;
 * SetLogsFileChoosers and SetPollingEditors replace them in pairs. A file request goes to its hook
 * if one is set, else to a Qt dialog, whereas a polling editor without a hook returns false, just
 * as after a cancel.
 */
#include "manager/widgets/LogsDialogs.h"

#include "manager/widgets/CScreenHost.h"
#include "platform/ProgramFolder.h"

#include <QFileDialog>

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

// A local static is built on first use, so a hook can be installed even while other globals are
// still being constructed.
LogsFileChooser& SaveChooser() {
    static LogsFileChooser chooser;
    return chooser;
}
LogsFileChooser& OpenChooser() {
    static LogsFileChooser chooser;
    return chooser;
}
PollingEditor& Editor() {
    static PollingEditor editor;
    return editor;
}
BulkPollingEditor& BulkEditor() {
    static BulkPollingEditor editor;
    return editor;
}

QString RunFileDialog(QWidget* pParent, const tagFileRequest& request, bool bSave) {
    // A bare file name starts in the map's folder (else the program folder).
    const std::string folder = GetScreenHost() ? GetScreenHost()->GetDialogFolder().toStdString()
                                               : platform::GetProgramFolder();
    const QString start =
        QString::fromStdString(platform::DialogStartPath(request.strInitial.toStdString(), folder));
    QFileDialog dialog(pParent, request.strTitle, start, request.strFilter);
    dialog.setAcceptMode(bSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(bSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt adds this only to a name typed without a suffix: with "csv", "log" becomes "log.csv".
    dialog.setDefaultSuffix(request.strDefaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

} // namespace

CVIRELDoc& LogsDocument() {
    return GetScreenHost()->GetDocument();
}

QString LogsGetSaveFileName(QWidget* pParent, const tagFileRequest& request) {
    if (SaveChooser())
        return SaveChooser()(pParent, request);
    return RunFileDialog(pParent, request, true);
}

QString LogsGetOpenFileName(QWidget* pParent, const tagFileRequest& request) {
    if (OpenChooser())
        return OpenChooser()(pParent, request);
    return RunFileDialog(pParent, request, false);
}

void SetLogsFileChoosers(LogsFileChooser save, LogsFileChooser open) {
    SaveChooser() = std::move(save);
    OpenChooser() = std::move(open);
}

void SetPollingEditors(PollingEditor edit, BulkPollingEditor bulk) {
    Editor() = std::move(edit);
    BulkEditor() = std::move(bulk);
}

bool RunPollingEditor(QWidget* pParent, tagPollingSettings& settings) {
    return Editor() && Editor()(pParent, settings);
}

bool RunBulkPollingEditor(QWidget* pParent, tagBulkPollingSettings& settings) {
    return BulkEditor() && BulkEditor()(pParent, settings);
}

// Measures first, then writes: "%d" with 42 gives n = 2, a buffer of 3 so that the terminator
// fits, and a final cut back to 2. Empty output and a formatting error (n below 0) both return an
// empty string.
std::string Format(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    va_list copy;
    // vsnprintf uses up its va_list, so the measuring pass gets a copy and args stays fresh for
    // the writing pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), pszFormat, args);
        out.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}
