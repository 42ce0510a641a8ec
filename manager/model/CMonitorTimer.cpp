// The headless stand-in for the map canvas's engine timer.
#include "manager/model/CMonitorTimer.h"

#include "manager/model/CReceiverHost.h"
#include "manager/model/CVIRELDoc.h"

CMonitorTimer::CMonitorTimer(CVIRELDoc& doc, CReceiverHost* pHost) : m_doc(doc), m_pHost(pHost) {
    // Single shot: no further timeout comes until OnTimer arms the timer again, even if a tick
    // runs an event loop of its own.
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CMonitorTimer::~CMonitorTimer() = default;

void CMonitorTimer::Start() {
    m_timer.start(kFirstDelayMs);
}

void CMonitorTimer::Stop() {
    m_timer.stop();
}

void CMonitorTimer::OnTimer() {
    m_doc.MonitorTick();
    ++m_nTicks;
    if (m_pHost)
        m_pHost->DrainTrapQueue();
    // The delay counts from the end of the work: a tick of 300 ms puts the starts about 500 ms
    // apart.
    m_timer.start(kNextDelayMs);
}
