/*
 * Narrows a file dialog to folders and runnable files. The proxy sits between the dialog and its
 * file model, and choosing a name filter flips the proxy's flag, which makes it test the rows
 * again.
 */
#include "manager/settings/CExecutableFilter.h"

#include <QFileDialog>
#include <QFileSystemModel>

CExecutableFilter::CExecutableFilter(QObject* pParent) : QSortFilterProxyModel(pParent) {}

void CExecutableFilter::SetExecutableOnly(bool bOnly) {
    if (bOnly == m_bExecutableOnly)
        return;
    m_bExecutableOnly = bOnly;
    invalidateFilter();
}

bool CExecutableFilter::filterAcceptsRow(int nRow, const QModelIndex& parent) const {
    if (!m_bExecutableOnly)
        return true;
    const auto* pModel = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!pModel)
        return true;
    const QFileInfo info = pModel->fileInfo(pModel->index(nRow, 0, parent));
    // Folders pass whatever their permissions, so the user can still browse through them.
    return info.isDir() || info.isExecutable();
}

namespace settings {

void PrepareProgramDialog(QFileDialog& dlg) {
    // The filter works on Qt's own dialog only.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // The dialog is the parent and so deletes the proxy.
    auto* pFilter = new CExecutableFilter(&dlg);
    dlg.setProxyModel(pFilter);
    const QString strExecutables = QString::fromUtf8(kExecutableFilter);
    // Both patterns are "*", so the names hide nothing; the filter's leading text tells the two
    // apart.
    dlg.setNameFilters(
        {strExecutables + QStringLiteral(" (*)"), QString::fromUtf8(kAllFilesFilter)});
    QObject::connect(&dlg, &QFileDialog::filterSelected, pFilter,
                     [pFilter, strExecutables](const QString& strFilter) {
                         pFilter->SetExecutableOnly(strFilter.startsWith(strExecutables));
                     });
}

} // namespace settings
