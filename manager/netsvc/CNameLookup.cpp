/*
 * Resolves one host name at a time in a child process, so the event loop never waits for the
 * resolver. Start checks the name, gives the lookup a serial number and launches the child beside
 * a single-shot timer; whichever of child exit, failed start or time-out comes first reaches
 * Finished, which parses the output and calls done. The serial and the m_process pointer tell
 * whether a signal still belongs to the current lookup. Cancel and Finished both hand the child to
 * Discard, which outlives the lookup object if it must.
 */
#include "manager/netsvc/CNameLookup.h"

#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <netdb.h>
#include <sstream>
#include <sys/socket.h>

namespace {

std::vector<std::string>& Resolver() {
    static std::vector<std::string> argv;
    return argv;
}

// The child may still be starting or running: it is killed without waiting here, and the
// object goes once the child has been reaped.
void Discard(std::unique_ptr<QProcess> process) {
    // The old connections go first, so the kill below cannot report back to the lookup; the ones
    // made afterwards serve only to delete the object.
    process->disconnect();
    QProcess* raw = process.release();
    if (raw->state() == QProcess::NotRunning) {
        raw->deleteLater();
        return;
    }
    QObject::connect(raw, &QProcess::finished, raw, &QObject::deleteLater);
    // A child that fails to start never emits finished, so deletion needs this second way.
    QObject::connect(raw, &QProcess::errorOccurred, raw, [raw](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            raw->deleteLater();
    });
    raw->kill();
}

} // namespace

CNameLookup::CNameLookup() = default;

CNameLookup::~CNameLookup() {
    Cancel();
}

void CNameLookup::SetResolver(std::vector<std::string> argv) {
    Resolver() = std::move(argv);
}

// AI_NUMERICHOST makes getaddrinfo only parse the text, without asking a name server, so this does
// not block.
bool CNameLookup::IsNumeric(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return false;
    freeaddrinfo(found);
    return true;
}

std::vector<std::string> CNameLookup::ParseAddresses(const std::string& output) {
    std::vector<std::string> addresses;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string address;
        fields >> address;
        if (IsNumeric(address) &&
            std::find(addresses.begin(), addresses.end(), address) == addresses.end())
            addresses.push_back(address);
    }
    return addresses;
}

bool CNameLookup::Start(const std::string& name, int timeoutMs, Done done) {
    Cancel();
    // Without the cast, bytes of 0x80 and above would be negative where char is signed and would
    // count as control characters.
    if (name.empty() || name[0] == '-' ||
        std::any_of(name.begin(), name.end(), [](char c) { return (unsigned char)c <= ' '; }))
        return false;

    const std::vector<std::string>& resolver = Resolver();
    QString program = "getent";
    QStringList args{"ahosts"};
    if (!resolver.empty()) {
        program = QString::fromStdString(resolver[0]);
        args.clear();
        for (size_t i = 1; i < resolver.size(); ++i)
            args << QString::fromStdString(resolver[i]);
    }
    args << QString::fromStdString(name);

    m_done = std::move(done);
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        // The timer is reused and restarted for each lookup, so it passes the serial current when
        // it fires, while the child's signals carry the one they were connected with.
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { Finished(m_nSerial, true); });
    }
    const unsigned serial = ++m_nSerial;
    m_process = std::make_unique<QProcess>();
    QObject::connect(m_process.get(), &QProcess::finished,
                     [this, serial] { Finished(serial, false); });
    // Queued: a start that fails at once still answers through the event loop. The timer is
    // the context so that the call goes with this object.
    QObject::connect(
        m_process.get(), &QProcess::errorOccurred, m_timer.get(),
        [this, serial](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                Finished(serial, false);
        },
        Qt::QueuedConnection);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_timer->start(std::max(timeoutMs, 0));
    m_process->start(program, args);
    return true;
}

void CNameLookup::Cancel() {
    if (m_timer)
        m_timer->stop();
    m_done = nullptr;
    if (m_process)
        Discard(std::move(m_process));
}

void CNameLookup::Finished(unsigned serial, bool timedOut) {
    if (!m_process || serial != m_nSerial)
        return;
    m_timer->stop();
    std::vector<std::string> addresses;
    if (!timedOut)
        addresses = ParseAddresses(m_process->readAllStandardOutput().toStdString());
    // Not deleted inside its own signal; done may start the next lookup.
    Discard(std::move(m_process));
    // Moved to a local first: done may call Start, which assigns m_done while the old function is
    // still running.
    Done done = std::move(m_done);
    m_done = nullptr;
    const Status status = timedOut            ? Status::TimedOut
                          : addresses.empty() ? Status::NotFound
                                              : Status::Found;
    if (done)
        done(status, addresses);
}
