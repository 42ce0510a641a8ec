/*
 * Holds what is charted and passes events on to the registered lists. Opening a file replaces the
 * objects and puts sysUpTime.0 in front of them. The view then sends JoinedNames as one request
 * and uses the position of an object in ChartedObjects as its series number, so the order of
 * m_objects must not change between chart set-up and sampling. Event lists are borrowed pointers
 * that their owners add and remove.
 */
#include "traffic/CTrafficDoc.h"

#include "common/viewer/CGraphDefinition.h"
#include "common/viewer/CViewerEventList.h"
#include "platform/AtomicFile.h"

#include <algorithm>

CTrafficDoc::CTrafficDoc(const viewer::CViewerSettings& settings) : m_settings(settings) {}

CTrafficDoc::~CTrafficDoc() = default;

void CTrafficDoc::DeleteContents() {
    m_strMode = "PS";
    m_objects.clear();
}

// Title, labels and scale of the previous document stay, as DeleteContents does not touch them.
void CTrafficDoc::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
}

bool CTrafficDoc::OnOpenDocument(const std::string& strPath) {
    // Read first: a file that cannot be read leaves the chart that is showing.
    std::string bytes;
    if (!platform::ReadWholeFile(strPath, bytes))
        return false;
    DeleteContents();
    // Filled with the present settings first, so a value that ReadViewerGraph leaves alone keeps
    // its former setting. The mode is the exception: DeleteContents has just put it back to "PS".
    // m_bZeroBase is not passed along and survives the opening of a file.
    viewer::tagViewerGraph graph;
    graph.strTitle = m_strTitle;
    graph.strYLabel = m_strYLabel;
    graph.strMode = m_strMode;
    graph.dYMul = m_dYMul;
    graph.bAutoScale = m_bAutoScale;
    graph.dYMin = m_dYMin;
    graph.dYMax = m_dYMax;
    graph.nXMax = m_nXMax;
    viewer::ReadViewerGraph(bytes, m_settings.m_strIndex, graph);
    m_strTitle = graph.strTitle;
    m_strYLabel = graph.strYLabel;
    m_strMode = graph.strMode;
    m_dYMul = graph.dYMul;
    m_bAutoScale = graph.bAutoScale;
    m_dYMin = graph.dYMin;
    m_dYMax = graph.dYMax;
    m_nXMax = graph.nXMax;
    for (const viewer::tagGraphObject& o : graph.objects)
        m_objects.push_back(std::make_unique<CTrafObj>(o.strName, o.strLabel, true));
    // The uptime rides along in every request, for the rates.
    if (!m_objects.empty())
        m_objects.insert(m_objects.begin(),
                         std::make_unique<CTrafObj>("sysUpTime.0", std::string(), false));
    m_strPathName = strPath;
    return true;
}

void CTrafficDoc::AddEvent(const std::string& strKind, const std::string& strText, int nLevel) {
    for (viewer::CViewerEventList* p : m_eventLists)
        p->AddEvent(strKind, strText, nLevel);
}

void CTrafficDoc::AddEventList(viewer::CViewerEventList* pList) {
    // A list registered twice would get each event twice. Removing a list that is not registered
    // changes nothing.
    if (std::find(m_eventLists.begin(), m_eventLists.end(), pList) == m_eventLists.end())
        m_eventLists.push_back(pList);
}

void CTrafficDoc::RemoveEventList(viewer::CViewerEventList* pList) {
    m_eventLists.erase(std::remove(m_eventLists.begin(), m_eventLists.end(), pList),
                       m_eventLists.end());
}

std::string CTrafficDoc::GetTitle() const {
    if (m_strPathName.empty())
        return "無題";
    // "/data/net.txt" gives "net.txt"; a path without a slash is returned whole.
    const size_t slash = m_strPathName.find_last_of('/');
    return slash == std::string::npos ? m_strPathName : m_strPathName.substr(slash + 1);
}

// Two objects give "sysUpTime.0 ifInOctets.1", for example. Without objects the text is empty, and
// the view then sends no request.
std::string CTrafficDoc::JoinedNames() const {
    std::string names;
    for (const auto& o : m_objects) {
        if (!names.empty())
            names += ' ';
        names += o->m_strName;
    }
    return names;
}

std::vector<CTrafObj*> CTrafficDoc::ChartedObjects() const {
    std::vector<CTrafObj*> list;
    // The limit of 8 equals the number of series colours in the view, which indexes its colour
    // table by position in this list. The pointers stay owned by m_objects and are void after
    // DeleteContents.
    for (const auto& o : m_objects)
        if (o->m_bCharted && list.size() < 8)
            list.push_back(o.get());
    return list;
}
