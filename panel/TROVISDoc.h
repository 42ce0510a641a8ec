#pragma once
// The panel document: the items read from a panel file and the polling engine that colours
// them. Headless: the views hook in through the item callbacks and the event list.
#include "common/snmp/CSnmpApi.h"
#include "common/viewer/CViewerDocument.h"
#include "panel/PanelItems.h"
#include "panel/TrovisSettings.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {
class CViewerEventList;
}

class CTROVISDoc : public viewer::CViewerDocument {
public:
    static constexpr int kFirstItemId = 60000;
    static constexpr size_t kMaxLineBytes = 2048;
    static constexpr int kNamesPerRequest = 21;

    explicit CTROVISDoc(CTrovisSettings& settings);
    ~CTROVISDoc();
    CTROVISDoc(const CTROVISDoc&) = delete;
    CTROVISDoc& operator=(const CTROVISDoc&) = delete;

    // Reads a panel file (CP932). False when it cannot be read; the document then stays as it
    // was.
    bool OnOpenDocument(const std::string& strPath) override;
    void OnNewDocument() override;
    void DeleteContents();
    // The file's bytes; lines end at LF or CR LF, longer lines are read in 2048-byte pieces.
    void ReadPanelText(std::string_view bytes);
    // One line (CP932, without its line end); bad lines are skipped.
    void ReadLine(std::string_view line);

    // "sw1.trv - 10.0.0.1": the given title up to an existing " - ", then the agent address.
    std::string MakeTitle(const std::string& strTitle) const;

    // Events go to this list; without one they are dropped.
    void SetEventList(viewer::CViewerEventList* pList) { m_pEvents = pList; }
    void AddEvent(std::string_view kind, std::string_view text, int level);

    // One step of the engine, from the view's timer: send, collect, queue a due poll.
    void PollCycle();
    void PollCycleAt(std::int64_t tNow);
    void QueuePortRequests();
    void QueueLedRequests();
    void SendQueuedRequests();
    void CollectResults();
    static std::string FormatResultText(const std::vector<std::string>& lines);
    void UpdatePorts(int nCode, const std::string& strText);
    void UpdateLeds(int nCode, const std::string& strText);

    // Panel part.
    int m_nPanelWidth = 0;
    int m_nPanelHeight = 0;
    int m_nBackColor = 0;
    std::vector<std::unique_ptr<CPanelDraw>> m_shapes;
    std::vector<std::unique_ptr<CPortItem>> m_ports;
    std::vector<std::unique_ptr<CLedItem>> m_leds;
    std::vector<std::unique_ptr<CBtnItem>> m_buttons;
    int m_nNextId = kFirstItemId;
    std::string m_strPath; // the open panel file, empty for a new document

    // Engine part.
    CSnmpApi m_portSnmp;
    std::deque<std::string> m_portQueue;
    CSnmpApi m_ledSnmp;
    std::deque<std::string> m_ledQueue;

    CTrovisSettings& m_settings;
    // The views drop their item windows here, before the items go.
    std::function<void()> m_onBeforeDeleteContents;

private:
    enum class Channel { Port, Led };
    void Send(CSnmpApi& snmp, std::deque<std::string>& queue);
    void Collect(CSnmpApi& snmp, Channel channel);
    std::string BitmapPath(const std::string& strName) const;

    viewer::CViewerEventList* m_pEvents = nullptr;
};
