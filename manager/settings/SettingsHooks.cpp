/*
 * Routes the pickers, file dialogs and modal loop of the settings screens through replaceable
 * functions. Each replacement sits in a static shared by the whole process and stays until it is
 * set again; setting an empty function brings the normal behaviour back. The calls test for a
 * replacement first and build a real dialog when there is none.
 */
#include "manager/settings/SettingsHooks.h"

#include "common/viewergui/RunDialog.h"
#include "manager/settings/CExecutableFilter.h"
#include "manager/widgets/CMibTree.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/ProgramFolder.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace settings {
namespace {

MibPicker& Picker() {
    static MibPicker picker;
    return picker;
}
SymbolChooser& Chooser() {
    static SymbolChooser chooser;
    return chooser;
}
SymbolSheet& Sheet() {
    static SymbolSheet sheet;
    return sheet;
}
FileOpener& Opener() {
    static FileOpener opener;
    return opener;
}
ModalAnswer& Answer() {
    static ModalAnswer answer;
    return answer;
}

} // namespace

void SetMibPicker(MibPicker picker) {
    Picker() = std::move(picker);
}

bool PickMibObject(QWidget* pParent, QString& strName) {
    if (Picker())
        return Picker()(pParent, strName);
    // The picker is made without a parent window, as every opener does.
    (void)pParent;
    CMibTree tree;
    tree.m_strOid = strName;
    // On cancel strName keeps the caller's initial value, because it is written after IDOK alone.
    if (tree.DoModal() != IDOK)
        return false;
    strName = tree.m_strOid;
    return true;
}

void SetSymbolChooser(SymbolChooser chooser) {
    Chooser() = std::move(chooser);
}

QString ChooseSymbol(QWidget* pParent, const char* pszCaption, const QString& strCurrent) {
    // The chooser receives the current name and the sheet receives the caption; neither gets both.
    if (Chooser())
        return Chooser()(pParent, strCurrent);
    return Sheet() ? Sheet()(pParent, pszCaption) : QString();
}

void SetSymbolSheet(SymbolSheet sheet) {
    Sheet() = std::move(sheet);
}

QStringList ProgramFolderFiles(const char* pszFolder, const char* pszPattern) {
    // The folder, not a program of the same name beside it ("traffic").
    const QDir dir(QString::fromStdString(platform::ProgramFolderPath(pszFolder)));
    // A folder that does not exist gives an empty list.
    return dir.entryList({QString::fromUtf8(pszPattern)}, QDir::Files, QDir::Name);
}

void SetFileOpener(FileOpener opener) {
    Opener() = std::move(opener);
}

QString OpenFileName(QWidget* pParent, const QString& strTitle, const QString& strDefaultExt,
                     const QString& strFileName, const QString& strFilter) {
    if (Opener())
        return Opener()(pParent, strTitle, strDefaultExt, strFileName, strFilter);
    QFileDialog dlg(pParent, strTitle);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setDefaultSuffix(strDefaultExt);
    if (!strFilter.isEmpty())
        dlg.setNameFilter(strFilter);
    // A name with "*" cannot be selected as a file, so it becomes the filter instead.
    // setNameFilter replaces what was set before, so "*.csv" here overrides strFilter.
    if (!strFileName.contains('*'))
        dlg.selectFile(strFileName);
    else
        dlg.setNameFilter(strFileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return QFileInfo(dlg.selectedFiles().first()).absoluteFilePath();
}

QString OpenProgramFileName(QWidget* pParent, const QString& strFileName) {
    // The replacement sees the same two filters as text that the real dialog offers;
    // PrepareProgramDialog sets up the real one below.
    if (Opener())
        return Opener()(pParent, QString(), QString(), strFileName,
                        QString::fromUtf8(kExecutableFilter) + QStringLiteral(" (*);;") +
                            QString::fromUtf8(kAllFilesFilter));
    QFileDialog dlg(pParent);
    PrepareProgramDialog(dlg);
    // Unlike OpenFileName, a pattern is simply ignored, so "*.EXE" from ProgramStartName opens the
    // dialog with nothing preselected.
    if (!strFileName.contains('*'))
        dlg.selectFile(strFileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return QFileInfo(dlg.selectedFiles().first()).absoluteFilePath();
}

void SetModalAnswer(ModalAnswer answer) {
    Answer() = std::move(answer);
}

int RunModal(QDialog& dlg) {
    // The dialog is never shown in this case; the answer works on its controls and members, and
    // its return value goes to the caller as the result of DoModal.
    if (Answer())
        return Answer()(dlg);
    // Set before the dialog is shown, since Qt does not apply a changed modality to a window that
    // is already visible.
    dlg.setWindowModality(Qt::ApplicationModal);
    return RunDialog(dlg);
}

} // namespace settings
