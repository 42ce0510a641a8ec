#pragma once
// The traffic graph viewer's one document: the chart settings and MIB objects of a graph
// definition file, and the little state the sample computation keeps between polls. It never
// writes its file. QtCore at most.
#include "common/viewer/CViewerDocument.h"
#include "common/viewer/ViewerSettings.h"
#include "traffic/CTrafObj.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace viewer {
class CViewerEventList;
}

class CTrafficDoc : public viewer::CViewerDocument {
public:
    explicit CTrafficDoc(const viewer::CViewerSettings& settings);
    ~CTrafficDoc();

    // Reads a graph definition file (after DeleteContents); false, and the document as it was,
    // when it cannot be read.
    bool OnOpenDocument(const std::string& strPath) override;
    void OnNewDocument() override;
    // Mode back to "PS" and no objects; the chart settings and the previous sysUpTime stay.
    void DeleteContents();

    // Hands the event to every event list of the document; without one it is dropped.
    void AddEvent(const std::string& strKind, const std::string& strText, int nLevel);
    void AddEventList(viewer::CViewerEventList* pList);
    void RemoveEventList(viewer::CViewerEventList* pList);

    // The file's name without its folder, or "無題" for a new document.
    std::string GetTitle() const;
    const std::string& GetPathName() const { return m_strPathName; }
    // All object names in list order, sysUpTime.0 first, joined by one blank.
    std::string JoinedNames() const;
    // The charted objects in list order (at most 8).
    std::vector<CTrafObj*> ChartedObjects() const;

    std::uint32_t m_dwPrevUpTime = 0; // sysUpTime.0 of the last sample used, 0 when none
    std::string m_strTitle;
    std::string m_strYLabel;
    std::string m_strMode = "PS";
    std::vector<std::unique_ptr<CTrafObj>> m_objects; // sysUpTime.0 first, not charted
    double m_dYMin = 0;
    double m_dYMax = 0;
    double m_dYMul = 1.0;
    bool m_bAutoScale = true;
    bool m_bZeroBase = true;
    int m_nXMax = 1440;

private:
    const viewer::CViewerSettings& m_settings;
    std::string m_strPathName;
    std::vector<viewer::CViewerEventList*> m_eventLists;
};
