#pragma once
// Debian's real snmpd on 127.0.0.1 at a free UDP port, with a config of its own in a temporary
// folder, for tests that need an agent. Started by the constructor (waits until it answers),
// stopped by its pid when the object goes.
//
// v1/v2c: read-only community "public", read-write community "private".
// SNMPv3 users for the modes 3 to 6 (all read-write):
//   kUserMd5 (MD5, authNoPriv), kUserMd5Des (MD5 + DES), kUserSha (SHA, authNoPriv),
//   kUserShaAes (SHA + AES), each with kV3Password for both keys.
// sysContact.0 and sysLocation.0 are left out of the config, so they are writable.
#include "tests/support/EventLoopUtil.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

inline constexpr const char* kReadCommunity = "public";
inline constexpr const char* kWriteCommunity = "private";
inline constexpr const char* kUserMd5 = "usermd5";
inline constexpr const char* kUserMd5Des = "usermd5des";
inline constexpr const char* kUserSha = "usersha";
inline constexpr const char* kUserShaAes = "usershaaes";
inline constexpr const char* kV3Password = "orvale-pass-123";
// sysName.0 and sysDescr.0 of the fixture.
inline constexpr const char* kSysName = "orvale-test-agent";
inline constexpr const char* kSysDescr = "ORVALE test agent";

// The v3 user for an SNMP mode 3 to 6; the community for 1 and 2 (write = read-write).
std::string UserForMode(int nMode, bool bWrite = false);

class SnmpdFixture {
public:
    // extraConfig: more snmpd.conf lines (e.g. "override ..." or "extend ..."), written after
    // the fixture's own. strProgramName: snmpd runs under this name (at most 15 characters,
    // through a link in the fixture's folder), so a test can tell its own agent from every
    // other snmpd in the host's process table.
    explicit SnmpdFixture(std::vector<std::string> extraConfig = {},
                          std::string strProgramName = {});
    ~SnmpdFixture();
    SnmpdFixture(const SnmpdFixture&) = delete;
    SnmpdFixture& operator=(const SnmpdFixture&) = delete;

    // False when snmpd did not start or answer; the tests then fail with Error().
    bool Ok() const { return m_pid > 0; }
    const std::string& Error() const { return m_strError; }

    int Port() const { return m_nPort; }
    std::string Host() const; // "127.0.0.1:<port>"
    pid_t Pid() const { return m_pid; }
    // The folder with snmpd.conf, the persistent dir and snmpd's log.
    const std::string& Folder() const { return m_strFolder; }
    std::string Log() const;

    // Stops snmpd (SIGTERM by pid, then SIGKILL) and waits for it.
    void Stop();
    // Starts it again on the same port with the same persistent dir (engine boots grow).
    bool Start();
    // Suspends and resumes snmpd (SIGSTOP/SIGCONT): a dead agent at a live port.
    void Pause();
    void Resume();

private:
    bool WaitUntilAnswering(int msTimeout);
    void WriteConfig();

    std::string m_strFolder;
    std::vector<std::string> m_extra;
    std::string m_strProgram = "/usr/sbin/snmpd";
    int m_nPort = 0;
    pid_t m_pid = -1;
    std::string m_strError;
};

// A free UDP port on 127.0.0.1 (nothing bound to it at the moment of the call).
int FreeUdpPort();

} // namespace testsupport
