#pragma once
// The map canvas's name and address lookups. Each runs asynchronously and hands its reply to
// the document; a reply without a name or addresses is dropped. Lookups may overlap.
#include <QObject>

#include <string>

class CVIRELDoc;
class QHostInfo;

class CMapLookups : public QObject {
public:
    explicit CMapLookups(CVIRELDoc& doc, QObject* pParent = nullptr);
    ~CMapLookups() override;

    // Addresses of a host name; the reply reports the first non-loopback address.
    void StartNameLookup(const std::string& strName);
    // The name of a dotted IPv4 address; the reply reports each usable address with it.
    void StartAddressLookup(const std::string& strAddress);
    int GetPendingCount() const { return m_nPending; }

    // The replies (tests give them made-up host entries).
    void OnNameReply(const QHostInfo& info);
    void OnAddressReply(const QHostInfo& info);

private:
    CVIRELDoc& m_doc;
    int m_nPending = 0;
};
