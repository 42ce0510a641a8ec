#pragma once
// A stand-in for the application that the screens reach through CScreenHost: a document, a
// polling catalogue and address tables of its own, no icons, and the CSV export to the file the
// test names. It installs itself while it lives.
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"

#include <map>
#include <string>

class CFakeScreenHost : public CScreenHost {
public:
    CFakeScreenHost();
    ~CFakeScreenHost() override;
    CFakeScreenHost(const CFakeScreenHost&) = delete;
    CFakeScreenHost& operator=(const CFakeScreenHost&) = delete;

    CVIRELDoc& GetDocument() override { return m_doc; }
    QString GetDialogFolder() const override { return m_strDialogFolder; }
    StringMap& GetPollingCatalog() override { return m_pollingCatalog; }
    StringMap& GetPollingGroups() override { return m_pollingGroups; }
    std::string GetPollingName(const std::string& strDefinition) const override;
    std::string GetDiscoverEntry(const std::string& strSysObjectId) override;
    CArpTable& GetArpTable() override { return m_arpTable; }
    StringMap& GetDhcpClientMap() override { return m_dhcpClientMap; }
    StringMap& GetDhcpServerMap() override { return m_dhcpServerMap; }
    int GetIconIndex(const std::string&) const override { return -1; }
    QIcon GetSmallIcon(int) const override { return {}; }
    QPixmap GetLargeImage(int) const override { return {}; }
    void SaveListAsCsv(std::string strTitle, std::string strFileName, QTreeWidget& list) override;

    CVIRELDoc m_doc;
    CArpTable m_arpTable;
    StringMap m_pollingCatalog;
    StringMap m_pollingGroups;
    StringMap m_dhcpClientMap;
    StringMap m_dhcpServerMap;
    // sysObjectID to [DISCOVER] entry; "DEFAULT" for the others.
    std::map<std::string, std::string> m_discoverEntries;
    QString m_strDialogFolder;
    // The file name the save dialog returns (empty: cancelled).
    CsvFileChooser m_saveFileChooser;
};
