#pragma once
// What the screens take from the application: the open document, the polling catalogue, the
// ARP table and DHCP address maps (the application owns them; the document is pointed at the
// same ones), the icon table and the CSV export of a list. The application installs itself;
// tests install a fake.
#include "manager/model/CVIRELDoc.h"
#include "manager/netsvc/CArpTable.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <map>
#include <string>

class QTreeWidget;
class QWidget;

class CScreenHost {
public:
    using StringMap = std::map<std::string, std::string>;

    virtual ~CScreenHost() = default;

    virtual CVIRELDoc& GetDocument() = 0;
    // Where the file dialogs start: the open map's folder, else the program folder.
    virtual QString GetDialogFolder() const = 0;

    // ---- Polling catalogue: definition to name, and the group of each name.
    virtual StringMap& GetPollingCatalog() = 0;
    virtual StringMap& GetPollingGroups() = 0;
    virtual std::string GetPollingName(const std::string& strDefinition) const = 0;
    // The [DISCOVER] entry of a sysObjectID.
    virtual std::string GetDiscoverEntry(const std::string& strSysObjectId) = 0;

    // ---- Address tables.
    virtual CArpTable& GetArpTable() = 0;
    virtual StringMap& GetDhcpClientMap() = 0;
    virtual StringMap& GetDhcpServerMap() = 0;

    // ---- Icon table.
    virtual int GetIconIndex(const std::string& strName) const = 0;
    virtual QIcon GetSmallIcon(int nIndex) const = 0;
    QIcon GetSmallIcon(const std::string& strName) const {
        return GetSmallIcon(GetIconIndex(strName));
    }
    virtual QPixmap GetLargeImage(int nIndex) const = 0;

    // Asks for a file name and writes the list there as CSV.
    virtual void SaveListAsCsv(std::string strTitle, std::string strFileName,
                               QTreeWidget& list) = 0;

    // The open discovery window (one at a time), or nullptr.
    QWidget* m_pDiscoverWnd = nullptr;
};

// The installed host (nullptr when none is).
CScreenHost* GetScreenHost();
// Installs a host (not owned); nullptr removes it.
void SetScreenHost(CScreenHost* pHost);
