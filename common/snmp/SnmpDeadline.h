#pragma once
// Deadlines the pump watches beside the library's own time-outs: a request channel registers
// one so that it ends even when the library drops its request without a callback.
#include <cstdint>
#include <functional>

// Milliseconds of a monotonic clock.
uint64_t SnmpNowMs();

// fn runs from the pump once SnmpNowMs() reaches msDeadline. Returns an id (never 0).
uint64_t AddSnmpDeadline(uint64_t msDeadline, std::function<void()> fn);
void RemoveSnmpDeadline(uint64_t id);

// A request was sent on an open session: the pump's timer fires within msTimeout, when the
// library looks at its time-outs again. Cheaper than UpdateSnmpPump when no socket changed.
void ArmSnmpPumpTimer(int msTimeout);

// A session's socket was opened (bOpened) or closed: the pump watches it or forgets it without
// looking at every session. fd -1: the pump looks at them all.
void SnmpSocketChanged(int fd, bool bOpened);
