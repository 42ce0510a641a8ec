// The CSV export of the report lists.
#include "common/charset/Charset.h"
#include "manager/shell/CVIRELApp.h"
#include "platform/AtomicFile.h"

#include <QFileDialog>
#include <QTreeWidget>

namespace {

std::string Quoted(const std::string& text) {
    // Quotes inside a cell are doubled, so every line keeps its number of cells.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace

std::string CVIRELApp::ListCsvBytes(const std::string& strTitle, QTreeWidget& list) {
    std::string text = Quoted(strTitle) + "\r\n";
    const int nColumns = list.columnCount();
    QTreeWidgetItem* pHeader = list.headerItem();
    for (int i = 0; i < nColumns; ++i) {
        if (i)
            text += ",";
        text += Quoted(pHeader ? pHeader->text(i).toStdString() : std::string());
    }
    text += "\r\n";
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        QTreeWidgetItem* pItem = list.topLevelItem(r);
        for (int i = 0; i < nColumns; ++i) {
            if (i)
                text += ",";
            text += Quoted(pItem->text(i).toStdString());
        }
        text += "\r\n";
    }
    return charset::Utf8ToCp932(text);
}

void CVIRELApp::SaveListAsCsv(std::string strTitle, std::string strFileName, QTreeWidget& list) {
    if (list.topLevelItemCount() == 0)
        return;
    QString path;
    if (m_saveFileChooser) {
        path = m_saveFileChooser(QString::fromStdString(strFileName));
    } else {
        QFileDialog dialog(list.window(), QString(), GetDialogFolder(),
                           QStringLiteral("CSV File (*.csv)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(QString::fromStdString(strFileName));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().front();
    }
    if (path.isEmpty())
        return;
    platform::WriteFileAtomic(path.toStdString(), ListCsvBytes(strTitle, list));
}
