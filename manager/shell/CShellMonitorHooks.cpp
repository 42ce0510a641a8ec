/*
 * Passes the monitoring engine's requests on to the application, its main frame, the wave player
 * and the setup values. The main frame is fetched anew in each call that needs it, so the hooks
 * also work while there is none: setters then do nothing and getters return an empty text.
 */
#include "manager/shell/CShellMonitorHooks.h"

#include "manager/shell/CMainFrame.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/CWavePlayer.h"
#include "manager/shell/SetupValues.h"

#include <QApplication>

void CShellMonitorHooks::PlaySystemBeep() {
    QApplication::beep();
}

void CShellMonitorHooks::PlayWave(const std::string& strPath) {
    // The alarm repeats every few seconds: a sound that cannot be played stays silent instead
    // of filling the event log (and its notification rules) with the same line.
    CWavePlayer::PlayWave(strPath, nullptr);
}

// False without a main frame, so a missing frame does not count as hidden. Qt still reports a
// minimized window as visible.
bool CShellMonitorHooks::IsMainFrameHidden() const {
    const CMainFrame* pFrame = m_app.GetMainFrame();
    return pFrame && !pFrame->isVisible();
}

void CShellMonitorHooks::ShowBalloon(const std::string& strTitle, const std::string& strText,
                                     int nSeconds) {
    if (CMainFrame* pFrame = m_app.GetMainFrame())
        pFrame->GetTrayIcon().ShowBalloon(1, strTitle, strText, 1, nSeconds);
}

void CShellMonitorHooks::SetStatusText(const std::string& strText) {
    if (CMainFrame* pFrame = m_app.GetMainFrame())
        pFrame->SetStatusText(strText);
}

void CShellMonitorHooks::SetMapTitle(const std::string& strTitle) {
    if (CMainFrame* pFrame = m_app.GetMainFrame())
        pFrame->SetMapTitle(strTitle);
}

std::string CShellMonitorHooks::GetPollingName(const std::string& strDefinition) {
    return m_app.GetPollingName(strDefinition);
}

int CShellMonitorHooks::GetNoUnknownRePoll() {
    return setup::GetNoUnknownRePoll();
}

// Runs the lookups only for a document without a map canvas; otherwise they would be started from
// two places.
void CShellMonitorHooks::RunNameLookups(CVIRELDoc& doc) {
    if (!doc.GetMapListView())
        doc.RunQueuedLookups();
}

std::string CShellMonitorHooks::GetStatusText() const {
    const CMainFrame* pFrame = m_app.GetMainFrame();
    return pFrame ? pFrame->m_strStatusText : std::string();
}

// Lets a caller tell a missing frame from an empty text, which GetStatusText and GetUpdateMessage
// return alike.
bool CShellMonitorHooks::HasMainFrame() const {
    return m_app.GetMainFrame() != nullptr;
}

std::string CShellMonitorHooks::GetUpdateMessage() const {
    const CMainFrame* pFrame = m_app.GetMainFrame();
    return pFrame ? pFrame->m_strUpdateMessage : std::string();
}

void CShellMonitorHooks::SetUpdateMessage(const std::string& strText) {
    if (CMainFrame* pFrame = m_app.GetMainFrame())
        pFrame->SetUpdateMessage(strText);
}
