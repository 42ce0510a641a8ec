#include "manager/shell/CMapLookups.h"

#include "common/text/TextUtil.h"
#include "manager/model/CVIRELDoc.h"

#include <QHostAddress>
#include <QHostInfo>

#include <vector>

namespace {

constexpr int kMaxEntries = 10;

// The first ten IPv4 addresses of a usable reply as dotted text; empty when the reply has an
// error, no name or no IPv4 address.
std::vector<std::string> UsableAddresses(const QHostInfo& info) {
    std::vector<std::string> out;
    if (info.error() != QHostInfo::NoError || info.hostName().isEmpty())
        return out;
    int n = 0;
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        if (n++ >= kMaxEntries)
            break;
        out.push_back(address.toString().toStdString());
    }
    return out;
}

} // namespace

CMapLookups::CMapLookups(CVIRELDoc& doc, QObject* pParent) : QObject(pParent), m_doc(doc) {}

CMapLookups::~CMapLookups() = default;

void CMapLookups::StartNameLookup(const std::string& strName) {
    ++m_nPending;
    QHostInfo::lookupHost(QString::fromStdString(strName), this, [this](const QHostInfo& info) {
        --m_nPending;
        OnNameReply(info);
    });
}

void CMapLookups::StartAddressLookup(const std::string& strAddress) {
    QHostAddress address;
    if (!address.setAddress(QString::fromStdString(strAddress)) ||
        address.protocol() != QAbstractSocket::IPv4Protocol)
        return; // not a dotted IPv4 address: nothing to ask
    ++m_nPending;
    QHostInfo::lookupHost(address.toString(), this, [this](const QHostInfo& info) {
        --m_nPending;
        OnAddressReply(info);
    });
}

void CMapLookups::OnNameReply(const QHostInfo& info) {
    const std::vector<std::string> addresses = UsableAddresses(info);
    const std::string name = info.hostName().toStdString();
    for (const std::string& address : addresses) {
        if (text::StartsWith(address, "127."))
            continue;
        m_doc.OnHostAddressResolved(address, name);
        return;
    }
}

void CMapLookups::OnAddressReply(const QHostInfo& info) {
    const std::string name = info.hostName().toStdString();
    // A reverse lookup that found no name answers with the address itself.
    QHostAddress probe;
    if (probe.setAddress(info.hostName()))
        return;
    for (const std::string& address : UsableAddresses(info)) {
        if (text::StartsWith(address, "0.") || text::StartsWith(address, "127."))
            continue;
        m_doc.OnHostNameResolved(address, name);
    }
}
