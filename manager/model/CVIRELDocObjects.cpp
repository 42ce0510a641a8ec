// Adding, changing, deleting and finding map objects, taps and lines.
#include <cmath>

#include "common/text/TextUtil.h"
#include "manager/model/CDocView.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CMapDocHost.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/model/MapText.h"
#include "platform/UserProfile.h"

using maptext::Num;
using maptext::Underscored;
using maptext::Words;

namespace {

// Changes the caller's two values in place. Just the exact pair (0,0) becomes (64,64); a point on
// one axis, such as (0,200), keeps its place.
void PlaceOffOrigin(int32_t& x, int32_t& y) {
    if (x == 0 && y == 0) {
        x = 64;
        y = 64;
    }
}

// A new object of the kind under its stored name, or none when the map already has the name.
template <typename ObjectMap>
std::unique_ptr<CNodeNetwork> NewObject(const ObjectMap& objects, const std::string& strKind,
                                        std::string strName) {
    // A name the map file could not read back is never made.
    strName = maptext::FitWord(Underscored(std::move(strName)));
    // Looked up after the conversion above, because the converted name is the key the object is
    // stored under. AddNode, AddBusRing and AddSymbol turn the null result into false.
    if (objects.count(strName)) {
        return nullptr;
    }
    auto pObject = std::make_unique<CNodeNetwork>();
    pObject->m_strKind = strKind;
    pObject->m_strName = std::move(strName);
    return pObject;
}

// Takes the lines that match off the list, in list order.
template <typename Pred>
std::vector<std::unique_ptr<CVIRELLine>> TakeLines(std::vector<std::unique_ptr<CVIRELLine>>& list,
                                                   Pred matches) {
    std::vector<std::unique_ptr<CVIRELLine>> removed;
    // keep is the next slot to write. Kept lines move down to it, so one pass does the work and
    // the order holds. Until the first match a pointer is moved onto itself, which leaves a
    // unique_ptr as it was.
    auto keep = list.begin();
    for (auto& pLine : list) {
        if (matches(*pLine)) {
            removed.push_back(std::move(pLine));
        } else {
            *keep++ = std::move(pLine);
        }
    }
    // From keep on there are just emptied pointers. With A, B, C and B matching, C moves to slot 1
    // and slot 2 is erased.
    list.erase(keep, list.end());
    // The removed lines stay alive in the result, so the callers can still write their texts to
    // the event log after the list has been shortened.
    return removed;
}

std::string LineDeletedText(const CVIRELLine& l) {
    return "ライン削除=" + l.m_strObject1 + "(" + l.m_strInterface1 + ")-" + l.m_strObject2 + "(" +
           l.m_strInterface2 + ")";
}

} // namespace

// ---- Adding

bool CVIRELDoc::AddObject(std::unique_ptr<CNodeNetwork> pObject) {
    // Takes ownership in any case: a refused object is destroyed with the argument, so a caller
    // must not keep a raw pointer to it across a false result.
    if (!pObject || m_objectMap.count(pObject->m_strName)) {
        return false;
    }
    PlaceOffOrigin(pObject->m_x, pObject->m_y);
    // The polling ids are compared with m_pollingIdCount next, so the indexes must be current
    // first. The ids are then settled before IndexObject sees the object, so that it works with
    // the final ones.
    EnsureIndexes();
    if (pObject->IsNode()) {
        MakeNodePollingIdsUnique(*pObject);
    }
    IndexObject(*pObject);
    // The key is a copy of its own, because the object holding the name is handed to the map in
    // the same call.
    std::string name = pObject->m_strName;
    m_objectMap.emplace(std::move(name), std::move(pObject));
    return true;
}

void CVIRELDoc::MakeNodePollingIdsUnique(CNodeNetwork& node) {
    // Pasted or copied blocks carry the ids of their originals; a value log must never be
    // loaded under an id that another polling has.
    std::unordered_map<std::string, int32_t> own;
    // An id must be free both on the map and among the pollings of this node already passed. If
    // two pollings carry P1 and the map has no P1, the first keeps it and the second gets a new
    // id; if the map has P1, both get new ones.
    for (auto& p : node.m_pollings) {
        if (m_pollingIdCount.count(p->m_strId) || own.count(p->m_strId)) {
            p->m_strId = NextFreePollingId(p->m_strId, [&](const std::string& id) {
                return m_pollingIdCount.count(id) > 0 || own.count(id) > 0;
            });
        }
        // Counts the id as it now stands, new or kept. m_pollingIdCount does not change in this
        // loop, so without this two pollings of the node could be given the same free id.
        ++own[p->m_strId];
    }
}

bool CVIRELDoc::AddNode(std::string strName, int32_t x, int32_t y, const std::string& strIcon,
                        const std::string& strBlock) {
    auto pNode = NewObject(m_objectMap, "NODE", std::move(strName));
    if (!pNode) {
        return false;
    }
    pNode->m_strIcon = strIcon;
    pNode->m_x = x;
    pNode->m_y = y;
    pNode->ParseNodeBody(strBlock);
    // Going through AddObject gives the node the shift off (0,0) and the unique polling ids, which
    // is why the block is parsed before this call and not after it.
    return AddObject(std::move(pNode));
}

bool CVIRELDoc::AddBusRing(const std::string& strKind, std::string strName,
                           const std::string& strAddress, const std::string& strBlock) {
    auto pObject = NewObject(m_objectMap, strKind, std::move(strName));
    if (!pObject) {
        return false;
    }
    pObject->m_strAddress = strAddress;
    // The object does not move in memory when its unique_ptr goes into the map, so this pointer
    // stays good for adding the taps.
    CNodeNetwork* pRaw = pObject.get();
    // Stored before its taps are read: (0,0) of the object itself does not apply to a segment.
    std::string key = pRaw->m_strName;
    m_objectMap.emplace(std::move(key), std::move(pObject));
    size_t pos = 0;
    // Finds the letters TAP anywhere, even inside a tap's name. In "TAP TAP1 10 20" the second hit
    // starts at TAP1 and has three words left, so the test below passes over it.
    while ((pos = strBlock.find("TAP", pos)) != std::string::npos) {
        // Only the four words of this tap, not the rest of the block.
        std::vector<std::string> w =
            Words(std::string_view(strBlock).substr(pos), maptext::kMaxWord, 4);
        int32_t x = 0, y = 0;
        // A tap with missing words, an overlong word or coordinates that are not numbers is left
        // out, and reading goes on with the next one.
        if (w.size() >= 4 && w[0].size() <= 31 && w[1].size() <= 127 && text::ReadInt(w[2], x) &&
            text::ReadInt(w[3], y)) {
            auto pTap = std::make_unique<CInterface>();
            pTap->m_strKey = w[1];
            PlaceOffOrigin(x, y);
            pTap->m_x = x;
            pTap->m_y = y;
            pRaw->m_interfaces.push_back(std::move(pTap));
        }
        // Steps over the three letters just found; otherwise find would return the same hit again
        // and the loop would not end.
        pos += 3;
    }
    // True means that the object is on the map, even if the block gave no tap.
    return true;
}

bool CVIRELDoc::AddSymbol(const std::string& strKind, std::string strName, int32_t x, int32_t y,
                          const std::string& strIcon, const std::string& strAddress) {
    auto pObject = NewObject(m_objectMap, strKind, std::move(strName));
    if (!pObject) {
        return false;
    }
    pObject->m_x = x;
    pObject->m_y = y;
    pObject->m_strIcon = strIcon;
    pObject->m_strAddress = strAddress;
    return AddObject(std::move(pObject));
}

bool CVIRELDoc::AddLine(const std::string& strObject1, const std::string& strInterface1,
                        const std::string& strObject2, const std::string& strInterface2,
                        int32_t nWidth, int32_t nStyle) {
    // A line with a style is stored with width 1 whatever the caller asked for: width 3 with style
    // 2 is kept as 1 and 2.
    if (nStyle != 0) {
        nWidth = 1;
    }
    const bool bBus1 = IsBusRing(strObject1);
    const bool bBus2 = IsBusRing(strObject2);
    // The index is rebuilt here when needed. The size test notices lines added or removed without
    // setting the flag; it cannot notice a removal balanced by an addition, or a renamed end, so
    // such changes must set m_bLineIndexDirty.
    if (m_bLineIndexDirty || m_nLinesIndexed != m_lineList.size()) {
        m_lineIndex.clear();
        for (const auto& p : m_lineList) {
            m_lineIndex[LinePairKey(p->m_strObject1, p->m_strObject2)].push_back(p.get());
        }
        m_nLinesIndexed = m_lineList.size();
        m_bLineIndexDirty = false;
    }
    const std::string key = LinePairKey(strObject1, strObject2);
    auto found = m_lineIndex.find(key);
    if (found != m_lineIndex.end()) {
        for (CVIRELLine* pLine : found->second) {
            CVIRELLine& l = *pLine;
            bool bSame = l.m_strObject1 == strObject1 && l.m_strObject2 == strObject2;
            bool bReversed = l.m_strObject1 == strObject2 && l.m_strObject2 == strObject1;
            if (!bSame && !bReversed) {
                continue;
            }
            // At a BUS or RING end the line must name the same tap.
            const std::string& at1 = bSame ? l.m_strInterface1 : l.m_strInterface2;
            // at1 and at2 are the stored interfaces at the ends of strObject1 and strObject2,
            // whichever way round the line was stored.
            const std::string& at2 = bSame ? l.m_strInterface2 : l.m_strInterface1;
            // Between two ends that are not BUS or RING the interfaces are not compared, so there
            // is one line per pair: with A(1)-B(1) stored, adding A(2)-B(3) changes that line. On
            // a BUS, another tap means another line.
            if ((bBus1 && at1 != strInterface1) || (bBus2 && at2 != strInterface2)) {
                continue;
            }
            // The line keeps its stored direction, so the new interfaces are swapped for a
            // reversed one: B(x)-A(y) updated with A(p)-B(q) becomes B(q)-A(p). The object names
            // stay, and with them the index key.
            if (bSame) {
                l.m_strInterface1 = strInterface1;
                l.m_strInterface2 = strInterface2;
            } else {
                l.m_strInterface1 = strInterface2;
                l.m_strInterface2 = strInterface1;
            }
            l.m_nWidth = nWidth;
            l.m_nStyle = nStyle;
            return true;
        }
    }
    auto pLine = std::make_unique<CVIRELLine>();
    pLine->m_strObject1 = strObject1;
    pLine->m_strInterface1 = strInterface1;
    pLine->m_strObject2 = strObject2;
    pLine->m_strInterface2 = strInterface2;
    pLine->m_nWidth = nWidth;
    pLine->m_nStyle = nStyle;
    // The index does not own the line. The pointer is taken before the move below empties pLine,
    // and it stays valid because the line itself does not move.
    m_lineIndex[key].push_back(pLine.get());
    m_lineList.push_back(std::move(pLine));
    // Keeps the count in step with the list. Without it the next AddLine would see a size
    // difference and rebuild the whole index, once for each line added.
    ++m_nLinesIndexed;
    return true;
}

// Puts the smaller name first, so (A,B) and (B,A) both give A, TAB, B.
std::string CVIRELDoc::LinePairKey(const std::string& a, const std::string& b) {
    // Either direction joins the same two objects; names never hold a TAB.
    return a < b ? a + '\t' + b : b + '\t' + a;
}

void CVIRELDoc::AddTap(int32_t nTapId) {
    CNodeNetwork* pOwner = nullptr;
    CInterface* pTap = FindTap(nTapId, &pOwner);
    if (!pTap) {
        return;
    }
    auto pNew = std::make_unique<CInterface>();
    pNew->m_x = pTap->m_x + 32;
    pNew->m_y = pTap->m_y + 32;
    // The id is not assigned here: the new tap has it from its construction, and its text serves
    // as the tap's name.
    pNew->m_strKey = Num(pNew->m_nTapId);
    std::string name = pNew->m_strKey;
    auto it = pOwner->m_interfaces.begin();
    // There is no test for the end, so this relies on pTap being one of pOwner's interfaces, as
    // FindTap reports them together.
    while (it->get() != pTap) {
        ++it;
    }
    // The new tap goes directly after the one it was made from. The position counts, because
    // ModifyBusRing lays the taps out in list order.
    pOwner->m_interfaces.insert(it + 1, std::move(pNew));
    AddEventLog(0, 1, pOwner->m_strName, "TAP追加=" + name);
    m_bModified = true;
}

// ---- Changing

void CVIRELDoc::MoveObject(const std::string& strName, int32_t x, int32_t y) {
    CNodeNetwork* p = FindObject(strName);
    if (!p) {
        return;
    }
    p->m_x = x;
    p->m_y = y;
    m_bModified = true; // positions are not indexed
}

void CVIRELDoc::MoveTap(int32_t nTapId, int32_t x, int32_t y) {
    CInterface* pTap = FindTap(nTapId);
    if (!pTap) {
        return;
    }
    pTap->m_x = x;
    pTap->m_y = y;
    m_bModified = true;
}

void CVIRELDoc::SnapTapToGrid(int32_t nTapId, int32_t nGrid, bool bKeepRing) {
    CNodeNetwork* pOwner = nullptr;
    CInterface* pTap = FindTap(nTapId, &pOwner);
    // A grid of 0 would divide by zero below.
    if (!pTap || nGrid <= 0) {
        return;
    }
    // Rounding each tap to the grid would pull the taps of a RING off their circle.
    if (bKeepRing && pOwner->m_strKind == "RING") {
        return;
    }
    // Integer division cuts towards zero: with a grid of 32, 70 becomes 64 and -70 becomes -64.
    pTap->m_x = (pTap->m_x / nGrid) * nGrid;
    pTap->m_y = (pTap->m_y / nGrid) * nGrid;
}

// Does nothing, and reports nothing, if the old name is missing or the new one is taken;
// ModifyBusRing and ModifySymbol test for that first. strOld is still read after the map entry is
// erased and the object renamed, so it must not refer to either of those strings.
void CVIRELDoc::RenameObject(const std::string& strOld, const std::string& strNew) {
    auto it = m_objectMap.find(strOld);
    if (it == m_objectMap.end() || strOld == strNew || m_objectMap.count(strNew)) {
        return;
    }
    EnsureIndexes();
    // A map key cannot be changed in place, so the object is taken out and stored again. It is the
    // same object throughout, and pointers to it survive the renaming.
    std::unique_ptr<CNodeNetwork> pObject = std::move(it->second);
    m_objectMap.erase(it);
    // Must run while the object still has its old name, just as IndexObject must run after the new
    // one is set.
    UnindexObject(*pObject);
    pObject->m_strName = strNew;
    for (auto& p : pObject->m_pollings) {
        p->m_strNodeName = strNew;
    }
    IndexObject(*pObject);
    m_objectMap.emplace(strNew, std::move(pObject));
    m_bLineIndexDirty = true;
    // Lines refer to objects by name alone, so they must follow. The two ends are tested
    // separately because a line may have the object at both.
    for (auto& pLine : m_lineList) {
        if (pLine->m_strObject2 == strOld) {
            pLine->m_strObject2 = strNew;
        }
        if (pLine->m_strObject1 == strOld) {
            pLine->m_strObject1 = strNew;
        }
    }
    AddEventLog(0, 1, strNew, "名前変更 古い名前=" + strOld);
    m_bModified = true;
    UpdateAllViews(CDocView::HINT_ALL);
}

bool CVIRELDoc::ModifyBusRing(const std::string& strOld, const std::string& strNew, bool bRelayout,
                              const std::string& strAddress) {
    // Both names are tested before anything changes, so a refusal here leaves the map as it was.
    if (strOld != strNew) {
        if (!ObjectExists(strOld) || ObjectExists(strNew)) {
            return false;
        }
        RenameObject(strOld, strNew);
    }
    CNodeNetwork* p = FindObject(strNew);
    if (!p) {
        return false;
    }
    const size_t n = p->m_interfaces.size();
    if (bRelayout && n > 0) {
        auto& taps = p->m_interfaces;
        if (p->m_strKind == "BUS") {
            int32_t x = taps[0]->m_x;
            int32_t y = taps[0]->m_y;
            int32_t d = 64;
            for (size_t i = 1; i < n; ++i) {
                x += d;
                taps[i]->m_x = x;
                taps[i]->m_y = y;
                // Rows of ten that run to and fro. From x=0, tap 9 stands at 576; the extra step
                // takes x to 640 and d turns negative, so tap 10 lands at 576 again, 96 lower, and
                // the row runs back to 0.
                if ((i + 1) % 10 == 0) {
                    x += d;
                    d = -d;
                    y += 96;
                }
            }
        } else if (p->m_strKind == "RING") {
            const double pi = 3.1415926535;
            // The circumference is 64 per tap, so neighbours are 64 apart along the arc; ten taps
            // give a radius of about 101.9.
            double r = (static_cast<double>(n) * 64) / (2 * pi);
            // The centre lies one radius to the right of tap 0, and the angles start at pi, the
            // left side of the circle, so tap 0 keeps its place.
            int32_t cx = static_cast<int32_t>(r) + taps[0]->m_x;
            int32_t cy = taps[0]->m_y;
            double a = 2 * pi / static_cast<double>(n);
            for (size_t i = 0; i < n; ++i) {
                double angle = static_cast<double>(i) * a + pi;
                taps[i]->m_x = static_cast<int32_t>(std::cos(angle) * r) + cx;
                taps[i]->m_y = static_cast<int32_t>(std::sin(angle) * r) + cy;
            }
        }
    }
    p->m_strAddress = strAddress;
    m_bModified = true;
    return true;
}

bool CVIRELDoc::ModifySymbol(const std::string& strOld, const std::string& strNew,
                             const std::string& strIcon, const std::string& strAddress) {
    if (!ObjectExists(strOld)) {
        return false;
    }
    if (strOld != strNew) {
        if (ObjectExists(strNew)) {
            return false;
        }
        RenameObject(strOld, strNew);
    }
    CNodeNetwork* p = FindObject(strNew);
    if (!p) {
        return false;
    }
    // Compared before the fields are overwritten. A renaming has already updated the views; this
    // covers a change of icon or address.
    bool bChanged = p->m_strIcon != strIcon || p->m_strAddress != strAddress;
    p->m_strIcon = strIcon;
    p->m_strAddress = strAddress;
    if (bChanged) {
        UpdateAllViews(CDocView::HINT_ALL);
    }
    m_bModified = true;
    return true;
}

// ---- Deleting

bool CVIRELDoc::ConfirmDelete() {
    platform::CUserProfile profile("VIREL");
    // The question is asked if DELMSG is not 0; where it is not set, the default 0 deletes without
    // asking.
    if (profile.GetProfileInt("Setup", "DELMSG", 0) == 0) {
        return true;
    }
    // Headless: there is nobody to ask; the caller asked for the deletion.
    return m_pHost ? m_pHost->AskYesNo("削除を実施してよろしいですか？") : true;
}

void CVIRELDoc::DeleteMapObject(const std::string& strName) {
    if (!ConfirmDelete()) {
        return;
    }
    auto it = m_objectMap.find(strName);
    if (it == m_objectMap.end()) {
        return;
    }
    EnsureIndexes();
    it->second->m_interfaces.clear();
    // Lines hold names, not pointers. Left behind, they would attach themselves to a later object
    // of the same name.
    DeleteLinesOf(strName);
    // Used without a test, so nothing called since the first lookup may take the object off the
    // map.
    it = m_objectMap.find(strName);
    // Holds the object past the erase, because UnindexObject still reads it.
    std::unique_ptr<CNodeNetwork> pObject = std::move(it->second);
    m_objectMap.erase(it);
    UnindexObject(*pObject);
    AddEventLog(0, 1, strName, strName + "削除");
    m_bModified = true;
}

void CVIRELDoc::DeleteTap(int32_t nTapId) {
    if (!ConfirmDelete()) {
        return;
    }
    CNodeNetwork* pOwner = nullptr;
    CInterface* pTap = FindTap(nTapId, &pOwner);
    if (!pTap) {
        return;
    }
    m_bModified = true;
    // Copies, because the tap and perhaps its owner are destroyed below while the names are still
    // needed for the lines, the log and the last erase.
    std::string owner = pOwner->m_strName;
    std::string tapName = pTap->m_strKey;
    DeleteLinesAt(owner, tapName);
    auto& taps = pOwner->m_interfaces;
    for (auto it = taps.begin(); it != taps.end(); ++it) {
        if (it->get() == pTap) {
            taps.erase(it);
            break;
        }
    }
    AddEventLog(0, 1, owner, "TAP削除=" + tapName);
    // A BUS or RING goes with its last tap. After the erase pOwner and taps refer to nothing, so
    // no code below may use them.
    if (taps.empty()) {
        m_objectMap.erase(owner);
    }
}

void CVIRELDoc::DeleteLinesAt(const std::string& strObject, const std::string& strInterface) {
    // Object and interface must match at the same end of the line; the same interface name on the
    // object at the other end does not count.
    auto removed = TakeLines(m_lineList, [&](const CVIRELLine& l) {
        return (l.m_strObject2 == strObject && l.m_strInterface2 == strInterface) ||
               (l.m_strObject1 == strObject && l.m_strInterface1 == strInterface);
    });
    for (const auto& pLine : removed) {
        // Set inside the loop, so a call that removes nothing leaves the line index usable.
        m_bLineIndexDirty = true;
        AddEventLog(0, 1, strObject, LineDeletedText(*pLine));
        m_bModified = true;
    }
}

void CVIRELDoc::DeleteLinesOf(const std::string& strObject) {
    auto removed = TakeLines(m_lineList, [&](const CVIRELLine& l) {
        return l.m_strObject1 == strObject || l.m_strObject2 == strObject;
    });
    for (const auto& pLine : removed) {
        m_bLineIndexDirty = true;
        AddEventLog(0, 1, strObject, LineDeletedText(*pLine));
        m_bModified = true;
    }
}

void CVIRELDoc::DeleteAllObjects() {
    RescheduleMonitoring();
    m_objectMap.clear();
    m_addrIndex.clear();
    m_pollingIdCount.clear();
    m_nDuplicatePollingIds = 0;
    // An empty index is the right one for an empty map, so no rebuild is due. The lines are not
    // touched; DeleteAllLines clears those.
    m_bIndexDirty = false;
}

void CVIRELDoc::DeleteAllLines() {
    m_lineList.clear();
    // The line index holds pointers into the list: never reuse it, even at the same size.
    m_bLineIndexDirty = true;
}

void CVIRELDoc::DeleteAllEvents() {
    // The sink is told while the events still exist; the list that owns them is cleared after it.
    if (m_pEventSink) {
        m_pEventSink->RemoveAllEvents();
    }
    m_eventList.clear();
    m_nEventListBytes = 0;
}

// ---- Looking up

CNodeNetwork* CVIRELDoc::FindObject(const std::string& strName) const {
    // The map keeps ownership. The pointer holds until the object is deleted, and is null for an
    // unknown name.
    auto it = m_objectMap.find(strName);
    return it == m_objectMap.end() ? nullptr : it->second.get();
}

bool CVIRELDoc::ObjectExists(const std::string& strName) const {
    return m_objectMap.count(strName) != 0;
}

std::string CVIRELDoc::GetObjectKind(const std::string& strName) const {
    const CNodeNetwork* p = FindObject(strName);
    return p ? p->m_strKind : std::string();
}

std::string CVIRELDoc::GetObjectIcon(const std::string& strName) const {
    const CNodeNetwork* p = FindObject(strName);
    return p ? p->m_strIcon : std::string();
}

bool CVIRELDoc::IsBusRing(const std::string& strName) const {
    const CNodeNetwork* p = FindObject(strName);
    return p && p->IsBusRing();
}

int32_t CVIRELDoc::GetTapCount(const std::string& strName) const {
    const CNodeNetwork* p = FindObject(strName);
    // For a node this counts its interfaces, since taps are kept in the same list.
    return p ? static_cast<int32_t>(p->m_interfaces.size()) : 0;
}

CInterface* CVIRELDoc::FindTap(int32_t nTapId, CNodeNetwork** ppOwner) const {
    // Goes through the whole map and passes over nodes, so the id of a node's interface is not
    // found here. The first match ends the search; *ppOwner is written just on success, and
    // ppOwner may be null.
    for (const auto& [name, p] : m_objectMap) {
        if (!p->IsBusRing()) {
            continue;
        }
        if (CInterface* pTap = p->FindTap(nTapId)) {
            if (ppOwner) {
                *ppOwner = p.get();
            }
            return pTap;
        }
    }
    return nullptr;
}

std::string CVIRELDoc::GetTapOwner(int32_t nTapId) const {
    CNodeNetwork* pOwner = nullptr;
    return FindTap(nTapId, &pOwner) ? pOwner->m_strName : std::string();
}

std::string CVIRELDoc::GetTapName(int32_t nTapId) const {
    CInterface* pTap = FindTap(nTapId);
    return pTap ? pTap->m_strKey : std::string();
}

bool CVIRELDoc::IsPositionUsed(const std::string& strName) const {
    const CNodeNetwork* p = FindObject(strName);
    if (!p) {
        return false;
    }
    for (const auto& [name, other] : m_objectMap) {
        // Compares the objects' own positions exactly. Taps are not looked at, and the object does
        // not count against itself.
        if (other.get() != p && other->m_x == p->m_x && other->m_y == p->m_y) {
            return true;
        }
    }
    return false;
}

tagPoint CVIRELDoc::GetEndPosition(const std::string& strObject,
                                   const std::string& strInterface) const {
    const CNodeNetwork* p = FindObject(strObject);
    if (!p) {
        // A line may name an object that is not on the map; its end is then put at this fixed
        // point.
        return {10000, 10000};
    }
    if (p->IsBusRing()) {
        if (const CInterface* pTap = p->FindInterface(strInterface)) {
            return {pTap->m_x, pTap->m_y};
        }
    }
    // Also the answer for a BUS or RING that has no tap of the given name.
    return {p->m_x, p->m_y};
}

int32_t CVIRELDoc::GetObjectState(const std::string& strName) const {
    const CNodeNetwork* p = FindObject(strName);
    return p ? GetObjectState(*p) : CVIRELState::STATE_OFF;
}

int32_t CVIRELDoc::GetObjectState(const CNodeNetwork& object) {
    // Alarms show through states 0 and 1 alone: state 1 with two alarms gives STATE_ALARM, state 4
    // with two alarms stays 4. UpdateMapState compares this value before and after its pass to
    // find the nodes to report.
    if (object.m_nState <= 1 && object.m_nAlarmCount > 0) {
        return CVIRELState::STATE_ALARM;
    }
    return object.m_nState;
}

int32_t CVIRELDoc::GetEndState(const std::string& strObject,
                               const std::string& strInterface) const {
    const CNodeNetwork* p = FindObject(strObject);
    if (!p) {
        return CVIRELState::STATE_OFF;
    }
    if (!p->IsNode()) {
        return CVIRELState::STATE_PAIR;
    }
    if (strInterface == "ANY") {
        // Reads the node's state directly, so unlike in GetObjectState its alarms do not show
        // here.
        return p->m_nState;
    }
    const CInterface* pIf = p->FindInterface(strInterface);
    return pIf ? pIf->m_state.GetState() : CVIRELState::STATE_PAIR;
}

int32_t CVIRELDoc::GetStateColor(int32_t nCode) {
    // Red is in the lowest byte, as in a Windows COLORREF: (255,255,0) gives 65535.
    auto rgb = [](int r, int g, int b) { return static_cast<int32_t>(r | (g << 8) | (b << 16)); };
    switch (nCode) {
    case 0:
        return rgb(192, 192, 192);
    case 1:
        return rgb(0, 255, 0);
    case 2:
        return rgb(0, 0, 255);
    case 3:
        return rgb(255, 255, 0);
    case 4:
        return rgb(255, 0, 255);
    case 5:
        return rgb(255, 0, 0);
    case 9:
        return rgb(0, 255, 255);
    default:
        // Cannot be mistaken for a colour, as the packed values run from 0 to 0xFFFFFF.
        return -1;
    }
}

const CEventLog* CVIRELDoc::FindNeighbourEvent(int nDirection, bool bSameNode,
                                               const CEventLog* pEvent) const {
    if (!pEvent) {
        return nullptr;
    }
    const CEventLog* pLast = nullptr;
    // Walks towards pEvent and remembers the last event that fits; on reaching pEvent, that one is
    // its neighbour. With A, B, C in the list, direction 0 from C gives B, or A if bSameNode is
    // set and only A shares C's node. Any other direction walks from the back and gives the
    // following event.
    auto visit = [&](const CEventLog* p) {
        if (p == pEvent) {
            return true;
        }
        if (!bSameNode || p->m_strNode == pEvent->m_strNode) {
            pLast = p;
        }
        return false;
    };
    if (nDirection == 0) {
        for (const auto& p : m_eventList) {
            if (visit(p.get())) {
                return pLast;
            }
        }
    } else {
        for (auto it = m_eventList.rbegin(); it != m_eventList.rend(); ++it) {
            if (visit(it->get())) {
                return pLast;
            }
        }
    }
    // pEvent is not in the list, so whatever was remembered on the way is no neighbour. A null
    // also comes back from above when pEvent is the first one met.
    return nullptr;
}

CNodeNetwork* CVIRELDoc::FindNodeByIP(const std::string& strAddress) const {
    EnsureIndexes();
    auto it = m_addrIndex.find(strAddress);
    if (it == m_addrIndex.end()) {
        return nullptr;
    }
    for (const std::string& name : it->second) {
        CNodeNetwork* p = FindObject(name);
        // The index yields only names, so each object's present kind and own address are tested
        // again. The first that passes wins.
        if (p && p->IsNode() && p->m_strAddress == strAddress) {
            return p;
        }
    }
    return nullptr;
}

std::string CVIRELDoc::GetNodeNameByIP(const std::string& strAddress) const {
    const CNodeNetwork* p = FindNodeByIP(strAddress);
    // An address without a node comes back unchanged, so the caller has a text to show either way.
    return p ? p->m_strName : strAddress;
}

std::string CVIRELDoc::GetPeerText(const std::string& strNode,
                                   const std::string& strInterface) const {
    std::string text;
    auto append = [&text](const std::string& object, const std::string& key) {
        if (!text.empty()) {
            text += ",";
        }
        text += object + "(" + key + ")";
    };
    for (const auto& p : m_lineList) {
        // Two separate tests, not an else: a line from the node to itself is listed from both
        // ends. For the lines N(1)-B(3) and C(2)-N(1), asking for N and 1 gives "B(3),C(2)";
        // without a match the text stays empty.
        if (p->m_strObject2 == strNode &&
            (strInterface == "ANY" || strInterface == p->m_strInterface2)) {
            append(p->m_strObject1, p->m_strInterface1);
        }
        if (p->m_strObject1 == strNode &&
            (strInterface == "ANY" || strInterface == p->m_strInterface1)) {
            append(p->m_strObject2, p->m_strInterface2);
        }
    }
    return text;
}
