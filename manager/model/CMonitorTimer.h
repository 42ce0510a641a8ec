#pragma once
// Runs a document's monitoring tick as the map canvas does: the first tick 500 ms after Start,
// then 200 ms after each tick has returned (never re-entered, never catching up). For running
// the engine headless.
#include <QObject>
#include <QTimer>

class CVIRELDoc;

class CMonitorTimer : public QObject {
public:
    explicit CMonitorTimer(CVIRELDoc& doc);
    ~CMonitorTimer() override;
    CMonitorTimer(const CMonitorTimer&) = delete;
    CMonitorTimer& operator=(const CMonitorTimer&) = delete;

    static constexpr int kFirstDelayMs = 500;
    static constexpr int kNextDelayMs = 200;

    void Start();
    void Stop();
    long Ticks() const { return m_nTicks; }

private:
    void OnTimer();

    CVIRELDoc& m_doc;
    QTimer m_timer;
    long m_nTicks = 0;
};
