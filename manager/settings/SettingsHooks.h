#pragma once
// What the settings screens open besides each other: the MIB tree picker, the symbol sheet and
// the file-open dialog, and the modal loop of every dialog. Tests replace them so that nothing
// waits for a user; without a replacement the real dialogs run.
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace settings {

// Runs the MIB tree picker with the initial object name; true and the chosen name after OK.
using MibPicker = std::function<bool(QWidget* pParent, QString& strName)>;
void SetMibPicker(MibPicker picker);
bool PickMibObject(QWidget* pParent, QString& strName);

// The symbol selection sheet under a caption; the chosen name, empty when cancelled.
using SymbolChooser = std::function<QString(QWidget* pParent, const QString& strCurrent)>;
void SetSymbolChooser(SymbolChooser chooser);
// The shell's symbol selection sheet, which the program installs (the chooser above, when set,
// goes first); without either there is no choice.
using SymbolSheet = std::function<QString(QWidget* pParent, const char* pszCaption)>;
void SetSymbolSheet(SymbolSheet sheet);
QString ChooseSymbol(QWidget* pParent, const char* pszCaption, const QString& strCurrent);

// A file-open dialog; empty when cancelled.
using FileOpener =
    std::function<QString(QWidget* pParent, const QString& strTitle, const QString& strDefaultExt,
                          const QString& strFileName, const QString& strFilter)>;
void SetFileOpener(FileOpener opener);
QString OpenFileName(QWidget* pParent, const QString& strTitle, const QString& strDefaultExt,
                     const QString& strFileName, const QString& strFilter);

// The file-open dialog of a program to run: executables, or all files; the replaced opener gets
// no default extension and the filter "実行ファイル (*);;すべてのファイル (*)". strFileName is
// preselected unless it is a pattern.
QString OpenProgramFileName(QWidget* pParent, const QString& strFileName);

// The file names (no folders) of a folder of the program folder matching a pattern, sorted.
QStringList ProgramFolderFiles(const char* pszFolder, const char* pszPattern);

// The modal loop of the settings dialogs: tests answer a dialog (already filled from its
// members) and return IDOK or IDCANCEL. With no answer the dialog runs; IDOK when accepted.
using ModalAnswer = std::function<int(QDialog& dlg)>;
void SetModalAnswer(ModalAnswer answer);
int RunModal(QDialog& dlg);

} // namespace settings
