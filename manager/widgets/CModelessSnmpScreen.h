#pragma once
// The frame of the manager's modeless SNMP screens: a window without parent that owns one
// request channel and deletes itself when it is closed, the node's access members, and the
// 500 ms progress timer on which the screen looks at its channel. The SNMP pump reads replies
// as they arrive, so a screen never waits: it only looks at the channel's state.
//
// Opening: allocate with new, set the members, call Create(); from then on the screen owns
// itself (closing it deletes it, its channel and any request still running).
#include "common/snmp/CSnmpApi.h"

#include <QDialog>
#include <QString>
#include <QTimer>

class CModelessSnmpScreen : public QDialog {
public:
    static constexpr int kProgressTimerMs = 500;

    CModelessSnmpScreen();
    ~CModelessSnmpScreen() override;

    // Initialises the window from the members and shows it. False when it cannot be shown.
    bool Create();

    QString m_strNode;
    QString m_strHost; // address, or address ":" port; every request goes there unchanged
    QString m_strRetry;
    QString m_strTimeout;
    int m_nSnmpMode = 0; // SNMP mode - 1
    QString m_strCommunity;
    QString m_strPassword;

    // The close button: destroys the window (and with it the screen).
    void OnOK();

    const CSnmpApi& Api() const { return m_api; }
    bool IsProgressTimerActive() const { return m_progress.isActive(); }

    // The leading decimal digits of a text (after blanks), 0 when there are none.
    static int DecimalValue(const QString& strText);

protected:
    // Called by Create before the window is shown.
    virtual void OnInitDialog() {}
    // Each tick of the progress timer.
    virtual void OnProgressTimer() {}
    void StartProgressTimer();
    void StopProgressTimer();
    // A user-action event of the screen's node.
    void LogEvent(const std::string& strText) const;

    // Escape and the caption's close box end the screen like the close button.
    void done(int r) override;

    CSnmpApi m_api;

private:
    QTimer m_progress;
};
