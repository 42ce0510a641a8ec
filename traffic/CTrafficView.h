#pragma once
// The upper pane: the chart filling the view, the viewer's one SNMP request channel and the
// polling cycle on a 100 ms timer (one GET of all objects per poll interval, the interval
// counted from the end of the previous request), the data export and the chart image.
#include "common/chart/CChartCtrl.h"
#include "common/snmp/CSnmpApi.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class CTrafficDoc;
struct tagPollSetupValues;
struct CTrafficSettings;

class CTrafficView : public QWidget {
    Q_OBJECT
public:
    CTrafficView(CTrafficDoc& doc, CTrafficSettings& settings, QWidget* pParent = nullptr);
    ~CTrafficView() override;

    // Sets the chart up from the document (after each file read) and starts the timer.
    void OnInitialUpdate();
    // Timer 101: collects a finished request, then sends the next when it is due.
    void OnTimer();
    void SendRequest();
    void CheckResponse();
    // One poll's outcome: on success the result text becomes chart points and events.
    void AddSamples(bool bSuccess, const std::string& strText);

    void OnSaveData();
    void OnSaveImage();
    void OnPollSetup();
    // Stores what the settings dialog ended with and adjusts the chart at once.
    void ApplyPollSetup(const tagPollSetupValues& values);

    // The data export: title line, empty line, header, one row per sample (CP932, CR LF).
    std::string BuildCsv() const;
    bool SaveData(const std::string& strPath) const;

    CChartCtrl* m_pChart; // id 1
    CSnmpApi m_snmp;
    // When the last request was seen finished, in ms of a steady clock; 0 after set-up, so
    // the first request goes out at once.
    std::int64_t m_msLastFinish = 0;
    QTimer m_timer; // 101
    // The clock, seconds since 1970; tests replace it.
    std::function<std::int64_t()> m_fnNow;

signals:
    void Polled(); // after a request was collected

private:
    void ApplyYScale(bool bZeroBase);
    std::int64_t Now() const;

    CTrafficDoc& m_doc;
    CTrafficSettings& m_settings;
};
