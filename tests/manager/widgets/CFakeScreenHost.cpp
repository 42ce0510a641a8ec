/*
 * Ties a test's own document to its own tables, and gives lookups a fallback for unknown keys.
 */
#include "tests/manager/widgets/CFakeScreenHost.h"

CFakeScreenHost::CFakeScreenHost() {
    m_doc.SetArpTable(&m_arpTable);
    m_doc.SetDhcpMaps(&m_dhcpClientMap, &m_dhcpServerMap);
    SetScreenHost(this);
}

CFakeScreenHost::~CFakeScreenHost() {
    if (GetScreenHost() == this)
        SetScreenHost(nullptr);
    // m_doc is declared before the tables and so destroyed after them; it must hold no pointer to
    // them by then.
    m_doc.SetArpTable(nullptr);
    m_doc.SetDhcpMaps(nullptr, nullptr);
}

// An unknown "x" gives "(x)"; a known one gives its entry up to the first tab, or whole without a
// tab.
std::string CFakeScreenHost::GetPollingName(const std::string& strDefinition) const {
    auto it = m_pollingCatalog.find(strDefinition);
    return it == m_pollingCatalog.end() ? "(" + strDefinition + ")"
                                        : it->second.substr(0, it->second.find('\t'));
}

std::string CFakeScreenHost::GetDiscoverEntry(const std::string& strSysObjectId) {
    auto it = m_discoverEntries.find(strSysObjectId);
    return it == m_discoverEntries.end() ? "DEFAULT" : it->second;
}

void CFakeScreenHost::SaveListAsCsv(std::string strTitle, std::string strFileName,
                                    QTreeWidget& list) {
    ::SaveListAsCsv(strTitle, strFileName, list, m_strDialogFolder, m_saveFileChooser);
}
