#pragma once
// The daily question to the maker's update script: is this version still current? One HTTP
// GET, asynchronous on the one thread, each network wait bounded by the time-out. There is no
// built-in server: with none configured nothing is sent.
#include "manager/netsvc/CLineReader.h"
#include "manager/netsvc/CNameLookup.h"

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;
class QTimer;

namespace platform {
class CUserProfile;
}

class CUpdateCheck {
public:
    // Current: the reply confirms the version. Outdated: it does not (an error reply
    // included), so the announcement is shown. Unreachable: the server could not be asked;
    // nothing is shown and the next daily run tries again.
    enum class Outcome { Current, Outdated, Unreachable };
    using Done = std::function<void(Outcome outcome, const std::string& resultText)>;

    static constexpr const char* kAgent = "ORVALECheckUpdate";
    static constexpr const char* kObject = "cgi-bin/orvale/orvale.cgi?orvver=041107";
    static constexpr const char* kMarker = "#ORVALEVEROK#";
    static constexpr const char* kAnnouncement = "更新版があります。";
    static constexpr const char* kSettingKey = "UPDATESERVER"; // section "Setup"
    static constexpr int kDefaultTimeoutMs = 2000;

    CUpdateCheck();
    ~CUpdateCheck();
    CUpdateCheck(const CUpdateCheck&) = delete;
    CUpdateCheck& operator=(const CUpdateCheck&) = delete;

    // server: "host" or "host:port" (port 80 when none). FALSE, with nothing sent and done
    // never called, when the server is empty or malformed or a check is under way. Otherwise
    // done is called once, from the event loop, when the check ends.
    bool Start(const std::string& server, Done done);
    bool IsBusy() const { return m_fd >= 0 || m_bPending; }
    void Cancel(); // done is not called

    // Time-out in ms of the name lookup and connect together, and of each receive.
    void SetTimeout(int ms) { m_nTimeoutMs = ms; }

    // The server named in the user's settings; empty when none is set.
    static std::string ConfiguredServer(const platform::CUserProfile& profile);
    // The judgement of a result text.
    static Outcome Judge(const std::string& resultText);

private:
    bool Connect(const std::string& address, int port);
    void OnReadable();
    void OnWritable();
    void Finish(Outcome outcome, const std::string& text);
    void Unreachable() { Finish(Outcome::Unreachable, {}); }
    bool ReplyComplete() const;
    std::string ResultText() const;
    void CloseSocket();

    int m_fd = -1;
    bool m_bConnecting = false;
    bool m_bPending = false;
    int m_nTimeoutMs = kDefaultTimeoutMs;
    std::string m_strRequest; // still to send
    CLineReader m_reply;      // received
    Done m_done;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    std::unique_ptr<QTimer> m_timer;
    CNameLookup m_lookup;
};
