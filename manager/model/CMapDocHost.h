#pragma once
// What the document needs from the application around it: its receivers (CReceiverHost opens
// them for the manager and the headless driver alike), questions to the user and the main
// window. A document without a host opens no receiver: nothing is asked, nothing is shown.
#include <cstdint>
#include <string>

struct tagRect;

class CMapDocHost {
public:
    virtual ~CMapDocHost() = default;

    // Closes the listener when open, then opens it on the port unless it is 0.
    virtual bool RestartTrapListener(uint32_t /*nPort*/) { return true; }
    virtual void CloseTrapListener() {}
    // Traps lost since the listener opened (full queues of the kernel or the listener).
    virtual uint64_t GetTrapDrops() const { return 0; }
    // Throws away the trap lines not yet handed to the document; how many there were.
    virtual uint64_t DropQueuedTraps() { return 0; }
    virtual bool StartSyslog(uint32_t /*nPort*/) { return true; }
    virtual void StopSyslog() {}
    // nMode 0 server side, 1 client side.
    virtual bool StartDhcpMonitor(int /*nMode*/) { return true; }
    virtual void StopDhcpMonitor(int /*nMode*/) {}
    // Sub-map mode: failures of the receivers are not shown.
    virtual bool IsSubMapMode() const { return false; }
    // An OK message box.
    virtual void ShowMessage(const std::string& /*strText*/) {}
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& /*strText*/) { return true; }
    // The main window's rectangle when it is visible and not minimised.
    virtual bool GetMainWindowRect(tagRect& /*rc*/) const { return false; }
};
