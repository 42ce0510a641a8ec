// The MIB browser's outputs of its result list: copy, dumps, polling registration, sorting.
#include "manager/mibtools/CMibBrowser.h"

#include "common/charset/Charset.h"
#include "manager/mibtools/AddPollingToNode.h"
#include "manager/widgets/MibToolsHost.h"
#include "platform/AtomicFile.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QStandardPaths>
#include <QTreeWidget>

#include <algorithm>
#include <ctime>

namespace {

// Titles are read with room for 1023 bytes.
std::string Title(const QString& s) {
    // The limit counts CP932 bytes, not the UTF-8 bytes held in text: a kana takes three bytes in
    // UTF-8 but two in CP932, so 511 kana (1022 bytes) still fit.
    std::string text = s.toStdString();
    while (charset::Cp932Length(text) > 1023 && !text.empty()) {
        text.pop_back();
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
    }
    return text;
}

} // namespace

// Takes a snapshot of the list as it is shown: rows come in their present order, so a sort by
// header click also changes what copy and save give out. Titles are limited by Title, cells are
// passed in full.
tagMibResultTable CMibBrowser::ResultTable() const {
    tagMibResultTable table;
    const int nColumns = m_pResult->columnCount();
    for (int c = 0; c < nColumns; ++c)
        table.titles.push_back(Title(m_pResult->headerItem()->text(c)));
    for (int r = 0; r < m_pResult->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* pRow = m_pResult->topLevelItem(r);
        std::vector<std::string> cells;
        // A row with fewer texts than the header has columns gives empty strings here, so each row
        // has exactly nColumns cells.
        for (int c = 0; c < nColumns; ++c)
            cells.push_back(pRow->text(c).toStdString());
        table.rows.push_back(std::move(cells));
    }
    return table;
}

void CMibBrowser::OnCopy() {
    if (m_pResult->topLevelItemCount() == 0)
        return;
    const std::string text = mibdump::MakeCopyText(ResultTable());
    QClipboard* pClipboard = QGuiApplication::clipboard();
    if (!pClipboard) {
        MibToolsHost().MessageBox(this, QStringLiteral("Cannot open the Clipboard"));
        return;
    }
    pClipboard->setText(QString::fromStdString(text));
    LogEvent("MIBアクセス結果クリップボードコピー");
}

void CMibBrowser::OnSave() {
    if (m_pResult->topLevelItemCount() == 0)
        return;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty folder is passed when the documents folder is unknown or does not exist, so the
    // proposed name never points into a missing folder.
    const std::string folder = !docs.isEmpty() && QDir(docs).exists() ? docs.toStdString() : "";
    const std::string strHost = m_strHost.toStdString();
    const std::string initial =
        mibdump::DefaultDumpName(folder, strHost, static_cast<std::uint32_t>(std::time(nullptr)));
    QString path = MibToolsHost().GetSaveFileName(
        this, QString::fromStdString(initial),
        QStringLiteral("TEXT File (*.txt);;CSV File (*.csv);;XML File (*.xml)"));
    if (path.isEmpty())
        return;
    // A name typed without an extension becomes a text file: "router1" is saved as "router1.txt",
    // while "router1.csv" stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    const std::string strPath = QFileInfo(path).absoluteFilePath().toStdString();
    const std::string text = mibdump::MakeDumpForPath(strPath, ResultTable(), strHost,
                                                      mibdump::LocalTimeStamp(std::time(nullptr)),
                                                      m_nReqMode == kReqTable);
    // The dump is built in UTF-8 and converted to CP932 only here. The log entry follows a
    // successful write only.
    if (!platform::WriteFileAtomic(strPath, charset::Utf8ToCp932(text)))
        return;
    LogEvent("MIBアクセス結果保存=" + strPath);
}

void CMibBrowser::OnRegisterPolling() {
    // Rows of a table request are not registered: the code below takes column 0 as the object's
    // name and column 1 as its value.
    if (m_nReqMode == kReqTable)
        return;
    const QList<QTreeWidgetItem*> selected = m_pResult->selectedItems();
    if (selected.size() != 1)
        return;
    // The current row need not be selected. In that case the one selected row is used instead, so
    // the polling is made for the row the user sees marked.
    QTreeWidgetItem* pRow = m_pResult->currentItem();
    if (!pRow || !pRow->isSelected())
        pRow = selected.front();
    const std::string name = pRow->text(0).toStdString();
    const std::string value = pRow->text(1).toStdString();
    // A row "sysUpTime.0" with the value "123" gives the definition "MIBGET:sysUpTime.0=123:ABS".
    AddPollingToNode(m_strNode.toStdString(), "MIBGET:" + name + "=" + value + ":ABS",
                     "新規" + name + "の監視", this);
}

// The application's list sort: it tells numbers, addresses and texts apart by the column.
void CMibBrowser::OnResultHeaderClicked(int nColumn) {
    MibToolsHost().SortListColumn(*m_pResult, nColumn);
}
