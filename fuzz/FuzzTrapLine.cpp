// A trap line as the listener queues it, through the map's trap rules and the event log; and
// the packet decoder of "packetAlert" traps.
#include "common/snmp/CPacketDecoder.h"
#include "fuzz/FuzzInput.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CVIRELDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CHeadlessEventSink sink;
    static CVIRELDoc* pDoc = [] {
        auto* p = new CVIRELDoc;
        p->SetEventSink(&sink);
        // Mail actions only: they queue, and nothing is started.
        p->m_defTrapList = {"HIGH:linkDown:MAIL:a@b\t$NODE\t$EVENT\\r\\n$IP\t:.*ifIndex.*",
                            "LOW:ANY:MAIL:a@b\t$EVENT\t$EVENT", "OFF:coldStart:EXEC:x"};
        return p;
    }();
    const std::string text = FuzzText(data, size);
    pDoc->ProcessTrapLine(text);
    pDoc->m_mailQueue.clear();
    CPacketDecoder decoder;
    if (decoder.ParseHexText(text) > 0)
        (void)decoder.GetSummaryText();
    return 0;
}
