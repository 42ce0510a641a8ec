/*
 * Asks for a folder, through an installed chooser or else the system dialog, and accepts the
 * answer only if it is an existing directory.
 */
#include "manager/shell/CFolderDialog.h"

#include "manager/widgets/VirelMessageBox.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
// Empty by default, which selects the system dialog.
CFolderDialog::Chooser g_chooser;
} // namespace

void CFolderDialog::SetChooser(Chooser chooser) {
    g_chooser = std::move(chooser);
}

CFolderDialog::CFolderDialog(std::string strTitle, std::string strInitialFolder, QWidget* pParent,
                             unsigned nFlags)
    : m_strTitle(std::move(strTitle)), m_strInitialFolder(std::move(strInitialFolder)),
      m_nFlags(nFlags), m_pParent(pParent) {}

int CFolderDialog::DoModal() {
    std::string strChosen;
    if (g_chooser) {
        strChosen = g_chooser(m_strTitle, m_strInitialFolder);
    } else {
        // A folder that does not exist is not preselected.
        const QFileInfo initial(QString::fromStdString(m_strInitialFolder));
        const QString start = initial.isDir() ? initial.absoluteFilePath() : QString();
        strChosen =
            QFileDialog::getExistingDirectory(m_pParent, QString::fromStdString(m_strTitle), start)
                .toStdString();
    }
    // An empty answer means cancelled. On this path and on kFailed m_strPath is not touched, so
    // GetPathName is meaningful only after IDOK.
    if (strChosen.empty())
        return IDCANCEL;
    if (!QFileInfo(QString::fromStdString(strChosen)).isDir())
        return kFailed;
    m_strPath = strChosen;
    return IDOK;
}
