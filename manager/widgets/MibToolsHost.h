#pragma once
// What the MIB tools take from the application: icons by name, message boxes, file choosers,
// opening a file with the desktop, and the list helpers. The manager's application installs
// its own host; without one a plain Qt host is used. Tests install one that answers.
#include <QIcon>
#include <QString>
#include <QStringList>

#include <string>

class QTreeWidget;
class QWidget;

// Item data role under which the lists and the picker keep the icon name of an item.
inline constexpr int kMibIconNameRole = Qt::UserRole + 1;
// Sort kinds of CMibToolsHost::SortListColumn.
inline constexpr int kSortAuto = 'c';
inline constexpr int kSortAscending = 0x80;

class CMibToolsHost {
public:
    virtual ~CMibToolsHost() = default;

    // The 16x16 icon of the icon table's entry of that name ("DEFAULT" when it lacks it).
    virtual QIcon GetSmallIcon(const std::string& strName);
    // A message box with an OK button; the text is plain text.
    virtual void MessageBox(QWidget* pParent, const QString& strText);
    // Empty when the user cancelled.
    virtual QString GetOpenFileName(QWidget* pParent, const QString& strInitial,
                                    const QString& strFilter);
    // Saving: a bare name gets the selected filter's extension, and an existing file is
    // asked about before it is replaced.
    virtual QString GetSaveFileName(QWidget* pParent, const QString& strInitial,
                                    const QString& strFilter);
    // Opens a file with the desktop's program for it; nothing is awaited.
    virtual void ShellOpen(const std::string& strPath);
    // Columns to the wider of title and content, the last one taking the rest.
    virtual void AutoSizeColumns(QTreeWidget& list);
    // Sorts the rows by the texts of a column, read as nKind says (0 text, 1 integer, 2 real,
    // 3 IPv4 address, 'c' decided from the column); with 0x80 in nKind ascending, else the
    // reverse of the previous sort (one direction for all lists).
    virtual void SortListColumn(QTreeWidget& list, int nColumn, int nKind = kSortAuto);
    // Empties the list and gives it its columns (full-row selection), sized to the content.
    virtual void InitListView(QTreeWidget& list, const QStringList& titles);
};

// The installed host (a plain one when none was installed).
CMibToolsHost& MibToolsHost();
// Installs a host (not owned); nullptr goes back to the plain one.
void SetMibToolsHost(CMibToolsHost* pHost);

// Sets text, icon and icon name of column 0 of a list item.
class QTreeWidgetItem;
void SetItemIcon(QTreeWidgetItem& item, int nColumn, const std::string& strIconName);
