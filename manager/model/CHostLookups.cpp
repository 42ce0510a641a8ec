/*
 * Resolves names and addresses by running getent once per request and parsing what it prints. The
 * two public lookups check their input and pass it to Start, which launches the process and keeps
 * its record in m_pending. A finished process or a failed start leads to Finished, which takes the
 * record out, parses the output and calls back if there is an answer. An event loop must be
 * running for answers to arrive.
 */
#include "manager/model/CHostLookups.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <arpa/inet.h>
#include <sstream>

// Held by unique_ptr so that its address stays the same when m_pending grows; the signal handlers
// keep that raw address.
struct CHostLookups::Lookup {
    std::unique_ptr<QProcess> process;
    std::string strQuery;
    bool bReverse = false;
    Done done;
};

CHostLookups::CHostLookups() = default;

CHostLookups::~CHostLookups() {
    for (auto& p : m_pending) {
        // Disconnecting comes first: otherwise the end of the killed process would call Finished,
        // which erases from m_pending during this loop and could run the callback.
        p->process->disconnect();
        p->process->kill();
        p->process->waitForFinished(1000);
    }
}

bool CHostLookups::LookupName(const std::string& strAddress, Done done) {
    in_addr a{};
    // Only dotted IPv4 text passes. On false nothing was started and the callback is never called.
    if (inet_pton(AF_INET, strAddress.c_str(), &a) != 1) {
        return false;
    }
    return Start({"hosts", strAddress}, strAddress, true, std::move(done));
}

bool CHostLookups::LookupAddress(const std::string& strName, Done done) {
    // A leading "-" would read as a switch of getent.
    if (strName.empty() || strName[0] == '-') {
        return false;
    }
    return Start({"ahostsv4", strName}, strName, false, std::move(done));
}

bool CHostLookups::Start(const std::vector<std::string>& args, const std::string& strQuery,
                         bool bReverse, Done done) {
    auto pLookup = std::make_unique<Lookup>();
    pLookup->process = std::make_unique<QProcess>();
    pLookup->strQuery = strQuery;
    pLookup->bReverse = bReverse;
    pLookup->done = std::move(done);
    QStringList list;
    for (const auto& a : args) {
        list << QString::fromStdString(a);
    }
    Lookup* pRaw = pLookup.get();
    QObject::connect(pRaw->process.get(), &QProcess::finished, [this, pRaw] { Finished(pRaw); });
    QObject::connect(pRaw->process.get(), &QProcess::errorOccurred,
                     [this, pRaw](QProcess::ProcessError e) {
                         // Only a failed start is handled here, since QProcess sends no finished
                         // signal for it; after a crash finished still comes, and handles the
                         // lookup.
                         if (e == QProcess::FailedToStart) {
                             Finished(pRaw);
                         }
                     });
    pRaw->process->setProcessChannelMode(QProcess::SeparateChannels);
    pRaw->process->start("getent", list);
    m_pending.push_back(std::move(pLookup));
    return true;
}

void CHostLookups::Finished(Lookup* pLookup) {
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [pLookup](const auto& p) { return p.get() == pLookup; });
    if (it == m_pending.end()) {
        return;
    }
    // The record leaves the list before the callback runs, so the callback can start another
    // lookup and the pending count no longer includes this one.
    std::unique_ptr<Lookup> owned = std::move(*it);
    m_pending.erase(it);
    const std::string out = owned->process->readAllStandardOutput().toStdString();
    const std::string answer = owned->bReverse ? ParseReverse(out) : ParseForward(out);
    // The process object may not be deleted inside its own signal.
    owned->process->disconnect();
    // release() gives up ownership, so the record's destructor does not delete the process a
    // second time.
    owned->process.release()->deleteLater();
    if (!answer.empty() && owned->done) {
        owned->done(owned->strQuery, answer);
    }
}

// The first word is the address and the second the host name; aliases after it are ignored. Empty
// output leaves the name empty, which Finished treats as no answer.
std::string CHostLookups::ParseReverse(const std::string& strOutput) {
    std::istringstream in(strOutput);
    std::string address, name;
    in >> address >> name;
    return name;
}

std::string CHostLookups::ParseForward(const std::string& strOutput) {
    std::istringstream in(strOutput);
    std::string address;
    in >> address;
    in_addr a{};
    // Empty output fails this check as well, so a failed lookup needs no look at the exit code.
    return inet_pton(AF_INET, address.c_str(), &a) == 1 ? address : std::string();
}
