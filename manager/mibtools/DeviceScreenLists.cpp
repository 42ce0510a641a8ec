/*
 * Fills the information lists and later reads the selected rows back from them. AppendInfoRows
 * stores a row's polling text in its fourth cell, and OneRowWithPolling and
 * AddPollingOfSelectedRow take it from there, so the cell text itself is what carries the
 * definition and must keep its TAB.
 */
#include "manager/mibtools/DeviceScreenLists.h"

#include "manager/mibtools/AddPollingToNode.h"
#include "manager/widgets/MibToolsHost.h"

#include <QTreeWidget>

namespace {
constexpr int kPollingColumn = 3;
}

QString CellText(std::string_view value) {
    // Four bytes at most per character: nothing beyond that can be shown.
    const std::string_view head = value.substr(0, static_cast<size_t>(kMaxCellChars) * 4);
    QString text = QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size()));
    // QString counts UTF-16 units. If unit 1024 is the first half of a surrogate pair, the cut
    // moves to 1023 so that no half character remains. In valid UTF-8 a character split by the
    // byte cut above does no harm, since the 4093 or more bytes before it already fill over 1024
    // units.
    if (text.size() > kMaxCellChars)
        text.truncate(text.at(kMaxCellChars - 1).isHighSurrogate() ? kMaxCellChars - 1
                                                                   : kMaxCellChars);
    return text;
}

QTreeWidget* NewDeviceList(QWidget* pParent) {
    auto* pList = new QTreeWidget(pParent);
    pList->setRootIsDecorated(false);
    pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    return pList;
}

void AppendInfoRows(QTreeWidget& list, const std::vector<tagDeviceRow>& rows) {
    // The items are made without a parent and handed over together, which spares the view an
    // insertion per row; the list owns them afterwards.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const tagDeviceRow& row : rows) {
        auto* pItem = new QTreeWidgetItem;
        SetItemIcon(*pItem, 0, row.pIcon);
        pItem->setText(0, QString::fromStdString(row.strItem));
        pItem->setText(1, CellText(row.strValue));
        pItem->setText(2, QString::fromStdString(row.strKind));
        pItem->setText(kPollingColumn, QString::fromStdString(row.strPolling));
        items.append(pItem);
    }
    list.addTopLevelItems(items);
}

QTreeWidgetItem* FirstSelectedRow(const QTreeWidget& list) {
    // The first in list order, not in the order the rows were picked.
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->isSelected())
            return list.topLevelItem(i);
    return nullptr;
}

bool OneRowWithPolling(const QTreeWidget& list) {
    const QList<QTreeWidgetItem*> selected = list.selectedItems();
    return selected.size() == 1 && !selected.front()->text(kPollingColumn).isEmpty();
}

void AddPollingOfSelectedRow(const QTreeWidget& list, const QString& strNode, QWidget* pParent) {
    const QTreeWidgetItem* pRow = FirstSelectedRow(list);
    if (!pRow)
        return;
    // A cell "MIBGET:hrSystemNumUsers.0>-1:ABS", TAB, "ユーザ数監視" is split into definition and
    // description; further TABs would stay in the description.
    const QString cell = pRow->text(kPollingColumn);
    const qsizetype nTab = cell.indexOf(QLatin1Char('\t'));
    if (cell.isEmpty() || nTab < 0)
        return;
    AddPollingToNode(strNode.toStdString(), cell.left(nTab).toStdString(),
                     cell.mid(nTab + 1).toStdString(), pParent);
}
