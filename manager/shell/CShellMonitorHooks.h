#pragma once
// The engine's hooks in the manager: the main frame's texts and tray, the alarm sound, the
// polling catalog and the user's "Setup" values.
#include "manager/model/CMonitorHooks.h"

class CVIRELApp;

class CShellMonitorHooks : public CMonitorHooks {
public:
    explicit CShellMonitorHooks(CVIRELApp& app) : m_app(app) {}

    void PlaySystemBeep() override;
    void PlayWave(const std::string& strPath) override;
    bool IsMainFrameHidden() const override;
    void ShowBalloon(const std::string& strTitle, const std::string& strText,
                     int nSeconds) override;
    void SetStatusText(const std::string& strText) override;
    void SetMapTitle(const std::string& strTitle) override;
    std::string GetPollingName(const std::string& strDefinition) override;
    int GetNoUnknownRePoll() override;
    // The map canvas starts the lookups itself after each tick; without one the document does.
    void RunNameLookups(CVIRELDoc& doc) override;
    std::string GetStatusText() const override;
    bool HasMainFrame() const override;
    std::string GetUpdateMessage() const override;
    void SetUpdateMessage(const std::string& strText) override;

private:
    CVIRELApp& m_app;
};
