#pragma once
// The request cycle that the device screens (host resources, interfaces, printer) share: one
// walk of the screen's root object per press of "取得" (a press while it runs abandons it),
// watched on the 500 ms progress timer, with the status line. A screen gives its root object,
// its failure message, its parser and its button rule, and lays out its own lists below the
// frame's controls (FrameLayout).
#include "manager/widgets/CModelessSnmpScreen.h"

#include <QTimer>

#include <cstdint>
#include <string>

class CNodeNetwork;
class CVIRELDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class CSnmpDeviceScreen : public CModelessSnmpScreen {
public:
    CSnmpDeviceScreen();
    ~CSnmpDeviceScreen() override;

    // Fills the members from the node (its address without the port, its effective retries,
    // time-out, SNMP mode and access) and shows the screen, which owns itself from then on.
    // On a failure the screen is closed (and deleted); false then.
    bool OpenForNode(const CVIRELDoc& doc, const CNodeNetwork& node);

    // "取得": starts the walk, or abandons the running one.
    void OnGet();
    // Members to the controls (false) or back (true).
    void UpdateData(bool bSave);

    QString StatusText() const;
    QPushButton* GetButton() const { return m_pGet; }
    std::int64_t StartTime() const { return m_tStart; }
    std::int64_t EndTime() const { return m_tEnd; }

    // Seconds since 1970; tests replace the clock.
    static std::int64_t Now();
    static void SetClock(std::int64_t (*pfnNow)());

protected:
    // The walk's root object, e.g. "host".
    virtual std::string RootObject() const = 0;
    // The message box text when the walk cannot be started.
    virtual QString FailureMessage() const = 0;
    // Reads the finished request into the screen's lists (taking the lines off it as it reads).
    virtual void ParseResult() {}
    virtual void UpdateButtons() {}
    // The screen's own controls to its members (bSave) or back, with the frame's.
    virtual void UpdateScreenData(bool /*bSave*/) {}

    // Sets up the status line and updates the buttons; a screen calling its own set-up first.
    void OnInitDialog() override;
    void OnProgressTimer() override;
    void RefreshStatus();
    // The get button reads "中止" and the close button is off while the walk runs; returns
    // whether it runs, for the screen's own buttons.
    bool UpdateFrameButtons();
    // The frame's controls (access settings, status line, buttons); a screen adds its lists.
    QVBoxLayout* FrameLayout() const { return m_pLayout; }

    QLineEdit* m_pNode = nullptr;
    QLineEdit* m_pHost = nullptr;
    QComboBox* m_pRetry = nullptr;
    QComboBox* m_pTimeout = nullptr;
    QComboBox* m_pMode = nullptr;
    QLineEdit* m_pCommunity = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLabel* m_pStatus = nullptr;
    QPushButton* m_pGet = nullptr;
    QPushButton* m_pClose = nullptr;

private:
    bool m_bWalking = false; // a walk was started and its result is not yet read
    QVBoxLayout* m_pLayout = nullptr;
    std::int64_t m_tStart = 0;
    std::int64_t m_tEnd = 0;
    std::int64_t m_tLastStatus = 0;
};
