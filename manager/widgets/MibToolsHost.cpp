/*
 * Supplies the plain Qt behaviour of the MIB tools' host and the switch that puts another host in
 * its place. Callers reach the host through MibToolsHost(), which picks the installed one at each
 * call, so a change takes effect at once. The file choosers share StartPath for their first
 * folder, and the list methods hand over to the free functions of the list helpers.
 */
#include "manager/widgets/MibToolsHost.h"

#include "manager/widgets/ListHelpers.h"
#include "platform/ProgramFolder.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QUrl>

namespace {

CMibToolsHost g_plainHost;
// Not owned: an installed host must stay alive until SetMibToolsHost replaces it or is given
// nullptr.
CMibToolsHost* g_pHost = nullptr;

} // namespace

QIcon CMibToolsHost::GetSmallIcon(const std::string&) {
    return {};
}

void CMibToolsHost::MessageBox(QWidget* pParent, const QString& strText) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ORVALE"), strText, QMessageBox::Ok,
                    pParent);
    // By default QMessageBox guesses the format, and a text that looks like markup would be
    // rendered as such.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

namespace {

// A bare file name starts the dialog in the program folder, not the working folder.
QString StartPath(const QString& strInitial) {
    return QString::fromStdString(
        platform::DialogStartPath(strInitial.toStdString(), platform::GetProgramFolder()));
}

} // namespace

QString CMibToolsHost::GetOpenFileName(QWidget* pParent, const QString& strInitial,
                                       const QString& strFilter) {
    return QFileDialog::getOpenFileName(pParent, QString(), StartPath(strInitial), strFilter);
}

namespace {

// "TEXT File (*.txt)" gives "txt"; a filter without an extension gives none.
QString FilterSuffix(const QString& strFilter) {
    // Takes the first pattern only: "(*.txt *.log)" gives "txt". "(*.*)" does not match, because
    // the captured part may not contain a star, so the typed name is then left as it is.
    static const QRegularExpression re(QStringLiteral("\\(\\*\\.([^ *;)]+)"));
    const QRegularExpressionMatch match = re.match(strFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QString CMibToolsHost::GetSaveFileName(QWidget* pParent, const QString& strInitial,
                                       const QString& strFilter) {
    QFileDialog dialog(pParent, QString(), StartPath(strInitial), strFilter);
    // The suffix is added before the dialog checks for an existing file, so a bare name is
    // asked about too; Qt's own dialog does both for sure.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // filterSelected reports changes only, so the filter shown at the start needs its suffix set
    // here.
    dialog.setDefaultSuffix(FilterSuffix(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& strSelected) {
                         dialog.setDefaultSuffix(FilterSuffix(strSelected));
                     });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

void CMibToolsHost::ShellOpen(const std::string& strPath) {
    // fromLocalFile treats the text as a path, so a "#" or "%" in a file name is not read as URL
    // syntax.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(strPath)));
}

// The leading "::" picks the free function; without it the name would find this member again and
// recurse.
void CMibToolsHost::AutoSizeColumns(QTreeWidget& list) {
    ::AutoSizeColumns(list);
}

void CMibToolsHost::SortListColumn(QTreeWidget& list, int nColumn, int nKind) {
    ::SortListColumn(list, nColumn, nKind);
}

void CMibToolsHost::InitListView(QTreeWidget& list, const QStringList& titles) {
    std::vector<std::string> texts;
    for (const QString& title : titles)
        texts.push_back(title.toStdString());
    ::InitListView(list, texts);
}

CMibToolsHost& MibToolsHost() {
    return g_pHost ? *g_pHost : g_plainHost;
}

void SetMibToolsHost(CMibToolsHost* pHost) {
    g_pHost = pHost;
}

// The name is stored beside the icon because a QIcon cannot tell which name it came from. With the
// plain host the icon is empty, but the name is still kept.
void SetItemIcon(QTreeWidgetItem& item, int nColumn, const std::string& strIconName) {
    item.setIcon(nColumn, MibToolsHost().GetSmallIcon(strIconName));
    item.setData(nColumn, kMibIconNameRole, QString::fromStdString(strIconName));
}
