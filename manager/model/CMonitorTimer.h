#pragma once
// Runs a document's monitoring tick as the map canvas does: the first tick 500 ms after Start,
// then 200 ms after each tick has returned (never re-entered, never catching up). For running
// the engine headless. With a receiver host, its queued traps go to the document after each
// tick, as the canvas hands them over.
#include <QObject>
#include <QTimer>

class CReceiverHost;
class CVIRELDoc;

class CMonitorTimer : public QObject {
public:
    explicit CMonitorTimer(CVIRELDoc& doc, CReceiverHost* pHost = nullptr);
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
    CReceiverHost* m_pHost;
    QTimer m_timer;
    long m_nTicks = 0;
};
