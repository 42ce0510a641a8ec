#pragma once
// Process-wide side of SNMP: the library's environment and defaults, its start under an
// application type, the pump that drives every open session from the Qt event loop, and the
// shutdown.
//
// The pump watches the library's sockets through one epoll descriptor behind one
// QSocketNotifier and keeps one QTimer for the library's next time-out, so replies are read as
// they arrive and nothing wakes up while no request is pending. It needs a QCoreApplication (or
// QApplication) on this thread.
#include <string>

// Application types of the programs.
inline constexpr const char* kSnmpAppManager = "ORVALE";
// The panel viewer starts under one type and shuts down under another: its start-up reads
// ORVALE_TROVSI.conf, its exit writes the persistent ORVALE_TROVIS.conf.
inline constexpr const char* kSnmpAppPanelStart = "ORVALE_TROVSI";
inline constexpr const char* kSnmpAppPanelExit = "ORVALE_TROVIS";
inline constexpr const char* kSnmpAppTraffic = "ORVALE_TRAFFIC";
inline constexpr const char* kSnmpAppZanko = "ORVALE_ZANKO";

// Sets MIBDIRS (program folder's "Mibs"), MIBS=ALL, SNMPCONFPATH ("config" and "Tmp", joined
// by ':') and SNMP_PERSISTENT_DIR ("Tmp"), the default-store settings, then starts the library
// and the pump. strProgramFolder may be empty for platform::GetProgramFolder().
void InitSnmpLibrary(const std::string& strAppType, const std::string& strProgramFolder = {});

// Empty when the standard modules SNMPv2-MIB and IF-MIB are loaded; else what is missing and
// how to get it, for the programs to say at start. InitSnmpLibrary writes it to stderr too.
std::string StandardModulesMissingText();

// Stops the pump, then shuts the library down (which writes its persistent data, owner-only).
void ShutdownSnmpLibrary(const std::string& strAppType);

bool IsSnmpLibraryStarted();

// Writes the library's persistent data (SNMPv3 users, engine boots) now, owner-only; the
// shutdown writes it as well.
void SaveSnmpPersistentData();

// Number of sockets the library has open (every channel with a session counts one). The engine
// starts no new request while more than 40 are open.
int GetSnmpSocketCount();

// Re-reads the library's sockets and next time-out into the pump. Called after anything that
// opens, closes or sends on a session; whoever closes a session calls it right after.
void UpdateSnmpPump();

// How often the pump has woken up since start (socket or timer events); for the benchmark.
unsigned long GetSnmpPumpWakeups();
