// Echo answers of the node finder, the finder's walk over its range, the address maps of
// agents, the manager's own ARP cache and the nodes whose address follows a MAC or a name.
#include <cstdio>

#include "common/text/TextUtil.h"
#include "manager/model/CDocView.h"
#include "manager/model/CVIRELDoc.h"

namespace {

// NodeFinderStep and ProcessAddressMap both put this tag on their ping requests, and IsFinderEcho
// knows the echoes by it, so an address read from an agent's map can become a node in the same way
// as one the walk reaches.
constexpr const char* kFinderTag = "NFINDER";

} // namespace

// A table set in m_pArpTable comes first. Without one, the document's own table is created at the
// first call and kept, so what one caller learns is there for the next.
CArpTable& CVIRELDoc::GetArpTable() {
    if (m_pArpTable) {
        return *m_pArpTable;
    }
    if (!m_pOwnArpTable) {
        m_pOwnArpTable = std::make_unique<CArpTable>();
    }
    return *m_pOwnArpTable;
}

// An echo of the finder: a node for an address that answered, or that the ARP table knows.
void CVIRELDoc::OnFinderEcho(const tagPingEntry& entry) {
    const std::string& address = entry.m_strAddress;
    std::string block, message;
    if (entry.m_nResult == 0) {
        block = "\n{\nIPADDR " + address + "\nPOLLING  PING LOW\n}\n";
        message = "ノード検索により新規ノードを追加しました。";
    } else if (!GetArpTable().GetMacAddress(address).empty()) {
        // A host that ignores pings still gets a node if its MAC is known. NodeFinderStep forgets
        // the address before it asks, so a MAC found here for its ping was learned since;
        // ProcessAddressMap learns the MAC before it asks.
        block = "\n{\nIPADDR " + address + "\nPOLLING  PING OFF\n}\n";
        message = "ノード検索により新規ノードを追加しました。PING無応答です。";
    } else {
        return;
    }
    // New nodes are spread over 20 columns, 64 apart: the first gets x = 64, the 20th 1280 and the
    // 21st 64 again. The count rises only after AddNode succeeds, so a refused node leaves no gap.
    const int32_t x = (m_nFinderAdded % 20) * 64 + 64;
    if (!AddNode(address, x, 0, "QUESTION", block)) {
        return;
    }
    ++m_nFinderAdded;
    SetModifiedFlag();
    AddEventLog(0, 0, address, message);
    // The node is named by its address for now; RunQueuedLookups takes the address from here, and
    // OnHostNameResolved renames the node if a name is found.
    m_addrLookupQueue.push_back(address);
    UpdateAllViews(CDocView::HINT_ALL);
}

bool CVIRELDoc::IsFinderEcho(const tagPingEntry& entry) {
    return entry.m_strTag == kFinderTag;
}

// Sends at most one ping for each call. m_nFinderNext is the address last asked for, 0 meaning
// that there is no walk. Addresses that already have a node are passed over. With a range ending
// in .10 to .12, the last request at .11 and a node at .12, the walk tries .12, steps to .13,
// wraps to .10 and, if that is free, asks for it.
void CVIRELDoc::NodeFinderStep() {
    const uint32_t current = m_nFinderNext;
    const uint32_t first = m_nFinderFirst;
    const uint32_t last = m_nFinderLast;
    // A reversed range has no address; without this guard the walk would never end.
    if (current == 0 || first > last) {
        return;
    }
    // One pass over the range at most: when the walk starts outside it (just after the start)
    // and every address has a node, it would otherwise circle for ever.
    const uint64_t nRange = static_cast<uint64_t>(last) - first + 1;
    uint32_t i = current + 1;
    bool bFree = false;
    // The counters have 64 bits because the full IPv4 range holds 2^32 addresses, one more than 32
    // bits can express.
    for (uint64_t nTried = 0; i != current && i != 0 && nTried <= nRange; ++nTried) {
        if (i > last || i < first) {
            i = first;
        }
        if (!FindNodeByIP(text::Ipv4Text(i))) {
            bFree = true;
            break;
        }
        if (first == last) {
            return;
        }
        ++i;
    }
    if (!bFree) {
        return;
    }
    m_nFinderNext = i;
    const std::string address = text::Ipv4Text(i);
    // The old entry must go before the ping, or OnFinderEcho would take it as a sign of life from
    // a silent address.
    GetArpTable().ForgetAddress(address);
    m_ping.Request(address, kFinderTag, 2000, 1, 32, 128);
}

// The first entry decides the state of the polling: none at all is a fault, one is enough for OK.
// The entries are then taken one by one until an empty one comes.
void CVIRELDoc::ProcessAddressMap(CNodeNetwork& node, CPolling& polling, int64_t tNow) {
    ++polling.m_nPollCount;
    polling.m_tLastPoll = tNow;
    std::string entry = polling.NextAddressMapEntry();
    if (entry.empty()) {
        polling.m_state.OnEvent(CVIRELState::EVENT_FAULT);
    } else {
        polling.m_state.OnEvent(CVIRELState::EVENT_OK);
        ++polling.m_nOkCount;
    }
    polling.m_dLastValue = 0;
    CArpTable& arp = GetArpTable();
    for (; !entry.empty(); entry = polling.NextAddressMapEntry()) {
        // Counted before the entry is checked, so the value includes malformed entries.
        polling.m_dLastValue += 1;
        const size_t t1 = entry.find('\t');
        const size_t t2 = t1 == std::string::npos ? t1 : entry.find('\t', t1 + 1);
        if (t2 == std::string::npos) {
            continue;
        }
        const std::string address = entry.substr(0, t1);
        const std::string mac = entry.substr(t1 + 1, t2 - t1 - 1);
        const std::string column = entry.substr(t2 + 1);
        const std::string known = arp.GetMacAddress(address);
        if (known.empty()) {
            std::string message;
            uint32_t n = 0;
            if (CNodeNetwork* pOther = FindNodeByIP(address)) {
                // A node of mode 1 keeps its MAC, since CheckMacFixedNodes finds its address by
                // that MAC.
                if (pOther->m_nAddrMode != 1) {
                    pOther->m_strMacAddr = mac;
                }
                arp.Learn(address, mac);
                message = "ノード" + node.m_strName + "上のアドレス検索で、ノード" +
                          pOther->m_strName + "(" + address + ")のMACアドレスを" + mac +
                          "と認識しました。";
            } else if (m_bUseAmap && text::ReadIpv4(address, n) && m_nFinderFirst <= n &&
                       n <= m_nFinderLast) {
                message = "ノード" + node.m_strName + "上のアドレス検索で、新規ノード" + address +
                          "(" + mac + ")を発見しました。";
                // Learned before the ping, so that OnFinderEcho adds the node even when no answer
                // comes.
                arp.Learn(address, mac);
                m_ping.Request(address, kFinderTag, 2000, 1, 32, 128);
            }
            if (!message.empty()) {
                AddEventLog(0, 0, node.m_strName, message);
            }
        } else if (known != mac && column != "addressMapPhysicalAddress") {
            AddEventLog(1, 0, node.m_strName,
                        "ノード" + node.m_strName + "上でIPアドレス" + address + "のMACアドレスは" +
                            mac + "です。以前または、マネージャ上では、" + known +
                            "と認識しています。");
            // The new MAC replaces the known one, so the same difference is not reported again at
            // the next poll.
            arp.Learn(address, mac);
        }
    }
}

void CVIRELDoc::WatchArpTable() {
    CArpTable& arp = GetArpTable();
    arp.Refresh();
    while (!arp.m_changeList.empty()) {
        const std::string line = std::move(arp.m_changeList.front());
        // The line is removed before it is parsed, so a malformed one cannot hold up the loop.
        arp.m_changeList.pop_front();
        const size_t t1 = line.find('\t');
        const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string::npos) {
            continue;
        }
        const std::string kind = line.substr(0, t1);
        const std::string address = line.substr(t1 + 1, t2 - t1 - 1);
        const std::string mac = line.substr(t2 + 1);
        if (kind == "N") {
            AddEventLog(0, 0, GetNodeNameByIP(address),
                        "新規ノード" + address + "(" + mac + ")をARPテーブルで検出しました。");
        } else if (kind == "C" && !m_bNoMacAdcLog) {
            AddEventLog(1, 0, GetNodeNameByIP(address),
                        "ノード" + address + "(" + mac +
                            ")がARPテーブルでMACアドレスが変化しました。");
        }
    }
}

void CVIRELDoc::CheckMacFixedNodes() {
    // Read once before the loop, which itself fills the queue; a test inside it would let only the
    // first node of mode 2 through. While names are still waiting, none is queued a second time.
    const bool bQueueEmpty = m_nameLookupQueue.empty();
    CArpTable& arp = GetArpTable();
    bool bAddressChanged = false;
    for (auto& [name, pObject] : m_objectMap) {
        CNodeNetwork& node = *pObject;
        if (node.m_strKind != "NODE") {
            continue;
        }
        if (node.m_strMacAddr.empty()) {
            node.m_strMacAddr = arp.GetMacAddress(node.m_strAddress);
        }
        if (node.m_nAddrMode == 1 && !node.m_strMacAddr.empty()) {
            const std::string address = arp.GetIpAddress(node.m_strMacAddr);
            if (!address.empty() && address != node.m_strAddress) {
                AddEventLog(1, 0, node.m_strName,
                            "MACアドレス固定ノード" + node.m_strName + "のIPアドレスが、" +
                                node.m_strAddress + "から" + address + "に変化しました。");
                node.m_strAddress = address;
                bAddressChanged = true;
                SetModifiedFlag();
            }
        } else if (node.m_nAddrMode == 2 && bQueueEmpty) {
            m_nameLookupQueue.push_back(node.m_strName);
        }
    }
    // Once after the walk is enough, however many addresses have changed.
    if (bAddressChanged) {
        InvalidateIndexes();
    }
}

void CVIRELDoc::OnHostNameResolved(std::string strAddress, std::string strHostName) {
    strAddress = text::Trim(strAddress, text::kBlankLine);
    strHostName = text::Trim(strHostName, text::kBlankLine);
    // The node is looked up by its address as name, so one renamed or deleted during the lookup is
    // left alone. So is one whose icon is no longer the "QUESTION" that OnFinderEcho gave it.
    CNodeNetwork* pObject = FindObject(strAddress);
    if (!pObject || strHostName.empty() || ObjectExists(strHostName) ||
        pObject->m_strIcon != "QUESTION") {
        return;
    }
    AddEventLog(0, 0, strAddress,
                "IPアドレス" + strAddress + "のノード名は、" + strHostName +
                    "と判明しました。ノード名を変更します。");
    RenameObject(strAddress, strHostName);
}

void CVIRELDoc::OnHostAddressResolved(std::string strAddress, std::string strNodeName) {
    strAddress = text::Trim(strAddress, text::kBlankLine);
    strNodeName = text::Trim(strNodeName, text::kBlankLine);
    CNodeNetwork* pNode = strAddress.empty() ? nullptr : FindObject(strNodeName);
    if (!pNode || pNode->m_nAddrMode != 2) {
        return;
    }
    if (pNode->m_strAddress != strAddress) {
        AddEventLog(1, 0, pNode->m_strName,
                    "ホスト名固定ノード" + pNode->m_strName + "のIPアドレスが、" +
                        pNode->m_strAddress + "から" + strAddress + "に変化しました。");
        pNode->m_strAddress = strAddress;
        // The MAC belonged to the old address; CheckMacFixedNodes fills it again from the ARP
        // table.
        pNode->m_strMacAddr.clear();
        InvalidateIndexes();
        SetModifiedFlag();
    }
}

// Each call starts at most one lookup of each kind. An entry leaves its queue before its lookup
// starts and is not put back here; names of mode 2 nodes are queued again by CheckMacFixedNodes.
void CVIRELDoc::RunQueuedLookups() {
    if (!m_pLookups) {
        m_pLookups = std::make_unique<CHostLookups>();
    }
    if (!m_addrLookupQueue.empty()) {
        const std::string address = m_addrLookupQueue.front();
        m_addrLookupQueue.pop_front();
        m_pLookups->LookupName(address, [this](const std::string& a, const std::string& name) {
            OnHostNameResolved(a, name);
        });
    }
    if (!m_nameLookupQueue.empty()) {
        const std::string name = m_nameLookupQueue.front();
        m_nameLookupQueue.pop_front();
        // The callback gets the name first, while OnHostAddressResolved wants the address first,
        // hence the swapped arguments.
        m_pLookups->LookupAddress(name, [this](const std::string& n, const std::string& a) {
            OnHostAddressResolved(a, n);
        });
    }
}
