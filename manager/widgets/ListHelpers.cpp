// The helpers every report list of the manager uses: preparing, fitting widths and sorting.
#include "manager/widgets/ListHelpers.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "platform/AtomicFile.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>

namespace {

// The sort state belongs to the process: successive sorts of any lists alternate.
bool g_bSortAscending = true;

// KIND_AUTO is 0x63, below 0x80, so the ascending flag can be added to it and masked off again
// without changing the kind.
enum : int { KIND_TEXT = 0, KIND_INT = 1, KIND_REAL = 2, KIND_IPV4 = 3, KIND_AUTO = 'c' };

// Starts from integer and gives up at the first character that is no digit, point or leading
// minus. Blank cells do not influence the result, so an empty list or a blank column counts as
// integer. Addresses come out as text; KIND_IPV4 is never detected and must be asked for.
int DetectKind(QTreeWidget& list, int nColumn) {
    int nKind = KIND_INT;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const std::string text = list.topLevelItem(i)->text(nColumn).trimmed().toStdString();
        for (size_t j = 0; j < text.size(); ++j) {
            const char c = text[j];
            if (c == '-' && j == 0)
                continue;
            if (c == '.') {
                if (nKind == KIND_REAL)
                    return KIND_TEXT;
                nKind = KIND_REAL;
                continue;
            }
            if (c < '0' || c > '9')
                return KIND_TEXT;
        }
    }
    return nKind;
}

// Negative, zero or positive as a is before, equal to or after b in ascending order.
int Compare(const std::string& a, const std::string& b, int nKind) {
    switch (nKind) {
    case KIND_INT: {
        // A cell without leading digits reads as 0. The values are compared rather than
        // subtracted, since a difference could overflow.
        const long x = std::strtol(a.c_str(), nullptr, 10);
        const long y = std::strtol(b.c_str(), nullptr, 10);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case KIND_REAL: {
        const double x = std::strtod(a.c_str(), nullptr);
        const double y = std::strtod(b.c_str(), nullptr);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case KIND_IPV4: {
        const uint32_t x = text::Ipv4Number(a);
        const uint32_t y = text::Ipv4Number(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    default: {
        // Text is ordered by its CP932 bytes, not by UTF-8 or locale rules, so double-byte
        // characters sort after ASCII.
        const std::string x = charset::Utf8ToCp932(a);
        const std::string y = charset::Utf8ToCp932(b);
        return x.compare(y);
    }
    }
}

} // namespace

void InitListView(QTreeWidget& list, const std::vector<std::string>& titles) {
    list.clear();
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.setAllColumnsShowFocus(true);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    // Grid lines; a style sheet on the items also takes over their selected look, so that is
    // given again, or a selected row would be drawn without its text.
    list.setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d8d8d8; "
                                      "border-bottom: 1px solid #d8d8d8; }"
                                      "QTreeView::item:selected { background: palette(highlight); "
                                      "color: palette(highlighted-text); }"));
    QStringList labels;
    for (const std::string& title : titles)
        labels.append(QString::fromStdString(title));
    list.setColumnCount(static_cast<int>(labels.size()));
    list.setHeaderLabels(labels);
    list.header()->setStretchLastSection(false);
    for (int i = 0; i < static_cast<int>(titles.size()); ++i)
        list.setColumnWidth(i, static_cast<int>(8 * charset::Cp932Length(titles[i])));
    AutoSizeColumns(list);
}

// Gives each column its content width, at least 10 pixels, and hands what is left to the last one.
// With one or two columns, a column before the last is also capped at an equal share. For a list
// 632 wide with two columns needing 400 and 100, 600 is available and the share is 300: the first
// is cut to 300 and the last grows to 300.
void AutoSizeColumns(QTreeWidget& list) {
    QHeaderView* pHeader = list.header();
    if (!pHeader)
        return;
    const int nColumns = list.columnCount();
    if (nColumns <= 0 || pHeader->count() <= 0)
        return;
    int nRemaining = list.width() - 32;
    const int nShare = nRemaining / nColumns;
    list.setUpdatesEnabled(false);
    for (int i = 0; i < nColumns; ++i) {
        // The width that fits the cells and the title (never less than the cells alone).
        list.resizeColumnToContents(i);
        const int w2 = list.columnWidth(i);
        int nWidth = std::max(w2, 10);
        // With many wide columns nRemaining can be negative by now; the maximum then keeps the
        // last column at its own content width.
        if (i == nColumns - 1)
            nWidth = std::max(nWidth, nRemaining);
        else if (nColumns < 3)
            nWidth = std::min(nWidth, nShare);
        nRemaining -= nWidth;
        list.setColumnWidth(i, nWidth);
    }
    list.setUpdatesEnabled(true);
}

// The direction is shared state that flips after each sort. A call with 0x81 sorts integers
// ascending, and a following call with 1 sorts them descending, even on another list.
bool SortListColumn(QTreeWidget& list, int nColumn, int nKind) {
    if (nKind & 0x80) {
        g_bSortAscending = true;
        nKind &= ~0x80;
    }
    // Detection reads the cells from the list, so it has to run before the rows are taken out
    // below.
    if (nKind == KIND_AUTO)
        nKind = DetectKind(list, nColumn);
    QList<QTreeWidgetItem*> rows;
    // Taking an item passes its ownership to this function without deleting it; addTopLevelItems
    // gives all of them back in the new order.
    while (list.topLevelItemCount() > 0)
        rows.append(list.takeTopLevelItem(0));
    const bool bAscending = g_bSortAscending;
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int c =
            Compare(a->text(nColumn).toStdString(), b->text(nColumn).toStdString(), nKind);
        // Descending order tests c > 0 instead of reversing the sorted rows, so rows with equal
        // cells keep their previous relative order in both directions.
        return bAscending ? c < 0 : c > 0;
    });
    list.addTopLevelItems(rows);
    g_bSortAscending = !g_bSortAscending;
    return true;
}

QTreeWidgetItem* RowToEdit(QTreeWidget& list) {
    QTreeWidgetItem* pCurrent = list.currentItem();
    // The current item can be unselected, as after a Ctrl-click that deselects it, so being
    // current is not enough.
    if (pCurrent && pCurrent->isSelected())
        return pCurrent;
    QTreeWidgetItem* pFirst = nullptr;
    // selectedItems() promises no list order, so the topmost row is found by comparing indexes.
    for (QTreeWidgetItem* p : list.selectedItems())
        if (!pFirst || list.indexOfTopLevelItem(p) < list.indexOfTopLevelItem(pFirst))
            pFirst = p;
    return pFirst;
}

// Collects the whole text in UTF-8 and converts it once at the end. Each row gets as many cells as
// the list has columns, so blank cells still keep their place between the commas.
std::string ListCsvBytes(const std::string& strTitle, QTreeWidget& list) {
    std::string text = text::CsvCell(strTitle) + "\r\n";
    const int nColumns = list.columnCount();
    QTreeWidgetItem* pHeader = list.headerItem();
    for (int i = 0; i < nColumns; ++i) {
        if (i)
            text += ",";
        text += text::CsvCell(pHeader ? pHeader->text(i).toStdString() : std::string());
    }
    text += "\r\n";
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        QTreeWidgetItem* pItem = list.topLevelItem(r);
        for (int i = 0; i < nColumns; ++i) {
            if (i)
                text += ",";
            text += text::CsvCell(pItem->text(i).toStdString());
        }
        text += "\r\n";
    }
    return charset::Utf8ToCp932(text);
}

void SaveListAsCsv(const std::string& strTitle, const std::string& strFileName, QTreeWidget& list,
                   const QString& strFolder, const CsvFileChooser& chooser) {
    // Checked before anything is asked, so an empty list opens no dialog.
    if (list.topLevelItemCount() == 0)
        return;
    QString path;
    if (chooser) {
        path = chooser(QString::fromStdString(strFileName));
    } else {
        QFileDialog dialog(list.window(), QString(), strFolder, QStringLiteral("CSV File (*.csv)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(QString::fromStdString(strFileName));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().front();
    }
    // A cancelled dialog and a chooser returning an empty name both end here, with no file
    // touched.
    if (path.isEmpty())
        return;
    platform::WriteFileAtomic(path.toStdString(), ListCsvBytes(strTitle, list));
}
