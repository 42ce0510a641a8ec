/*
 * Builds the rows of the polling lists and finds the polling behind a row again. A CPollingRow
 * copies what it shows from the polling and keeps a separate sort key per column, which operator<
 * compares when the tree sorts. It holds no pointer to the polling, only node name and id, so a
 * row can outlive its polling; FindRowPolling resolves the pair against the document on each use.
 */
#include "manager/logs/PollingRows.h"

#include "common/charset/Charset.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CPolling.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"
#include "manager/widgets/LogsDialogs.h"

#include <QBoxLayout>
#include <QTreeWidget>

namespace {

const char* const kTitles[10] = {
    "状態",     "ノード名    ", "監視ﾚﾍﾞﾙ",    "監視項目               ",
    "回数    ", "稼働率   ",    "確認時刻   ", "平均応答時間",
    "最終値",   "ログ保存数"};

} // namespace

// Copies the polling's present values, so later changes to it do not show until the row is built
// again. The caller fills in m_strNodeName beforehand.
CPollingRow::CPollingRow(const CPolling& p, bool bBlankOff) {
    CScreenHost* pApp = GetScreenHost();
    const bool bOff = p.m_strLevel == "OFF";
    // Text and sort key are stored apart, so a column such as "12ms" can sort by its number and
    // not by its characters.
    auto set = [&](int nColumn, const std::string& text, QVariant key) {
        setText(nColumn, QString::fromStdString(text));
        setData(nColumn, kSortRole, key);
    };
    set(0, p.m_state.GetStateName(), p.m_state.GetState());
    if (pApp)
        setIcon(0, pApp->GetSmallIcon(p.m_state.GetStateKey()));
    // Texts sort by their CP932 bytes, as the map files hold them.
    auto bytes = [](const std::string& text) {
        const std::string cp932 = charset::Utf8ToCp932(text);
        return QByteArray(cp932.data(), static_cast<qsizetype>(cp932.size()));
    };
    set(1, p.m_strNodeName, bytes(p.m_strNodeName));
    set(2, p.m_strLevel, p.m_state.m_nLevel);
    // Without a description the screen host's name for the definition is shown. The sort key below
    // still uses the empty description, so such rows sort together, ahead of the described ones
    // when ascending.
    std::string item = p.m_strDescription;
    if (item.empty() && pApp)
        item = pApp->GetPollingName(p.m_strDefinition);
    set(3, item, bytes(p.m_strDescription));
    // An "OFF" polling shows no counters in columns 4 to 8, but their sort keys are set all the
    // same.
    const bool bCounters = !bOff;
    auto cell = [&](const std::string& text) { return bCounters ? text : std::string(); };
    set(4, cell(Format("%d", static_cast<int>(p.m_nPollCount))), p.m_nPollCount);
    // Avoids dividing by zero before the first poll; 3 good answers out of 4 polls show as
    // "75.00%".
    const double dRate = p.m_nPollCount ? p.m_nOkCount * 100.0 / p.m_nPollCount : 0.0;
    set(5, cell(Format("%.2f%%", dRate)), p.m_nOkCount);
    set(6, cell(FormatLocalTime(p.m_tLastPoll, "%H:%M:%S")), static_cast<qlonglong>(p.m_tLastPoll));
    set(7, cell(Format("%dms", static_cast<int>(p.m_dwAvgRtt))), p.m_dwAvgRtt);
    set(8, cell(Format("%.04f", p.m_dLastValue)), p.m_dLastValue);
    const std::string logs = Format("%d", static_cast<int>(p.m_logList.size()));
    set(9, bOff && bBlankOff ? std::string() : logs, static_cast<qulonglong>(p.m_logList.size()));
    setData(0, kKeyRole, QString::fromStdString(p.m_strNodeName));
    setData(1, kKeyRole, QString::fromStdString(p.m_strId));
    setFlags(flags() | Qt::ItemIsUserCheckable);
    setCheckState(0, Qt::Unchecked);
}

// Compares the current sort column, or column 0 while the row is in no tree. Byte arrays compare
// byte by byte and all other keys as numbers, so 9 comes before 10.
bool CPollingRow::operator<(const QTreeWidgetItem& other) const {
    const int nColumn = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant a = data(nColumn, kSortRole);
    const QVariant b = other.data(nColumn, kSortRole);
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() < b.toByteArray();
    return a.toDouble() < b.toDouble();
}

std::string CPollingRow::NodeName() const {
    return data(0, kKeyRole).toString().toStdString();
}

std::string CPollingRow::PollingId() const {
    return data(1, kKeyRole).toString().toStdString();
}

void InitPollingList(QTreeWidget& list) {
    std::vector<std::string> titles(std::begin(kTitles), std::end(kTitles));
    if (CScreenHost* pApp = GetScreenHost())
        InitListView(list, titles);
    // Rows stay in the order they are added until a caller sorts; this also spares a re-sort on
    // each insertion.
    list.setSortingEnabled(false);
}

QTreeWidget* AddPollingList(QWidget* pDialog, QBoxLayout* pLayout) {
    auto* pList = new QTreeWidget(pDialog);
    pList->setObjectName(QStringLiteral("1279"));
    pLayout->addWidget(pList, 1);
    InitPollingList(*pList);
    return pList;
}

// Returns nullptr when the node or the polling no longer exists. The pointer belongs to the node's
// own list, so it should be used at once and not kept.
CPolling* FindRowPolling(CVIRELDoc& doc, const QTreeWidgetItem& row) {
    const std::string strNode = row.data(0, CPollingRow::kKeyRole).toString().toStdString();
    const std::string strId = row.data(1, CPollingRow::kKeyRole).toString().toStdString();
    CNodeNetwork* pNode = doc.FindObject(strNode);
    if (!pNode)
        return nullptr;
    for (const auto& p : pNode->m_pollings)
        if (p->m_strId == strId)
            return p.get();
    return nullptr;
}

// Searches the nodes in map order and skips objects that are not nodes; if an id occurs twice, the
// first one met is returned.
CPolling* FindPollingById(CVIRELDoc& doc, const std::string& strId) {
    for (const auto& [name, pObject] : doc.m_objectMap) {
        if (!pObject->IsNode())
            continue;
        for (const auto& p : pObject->m_pollings)
            if (p->m_strId == strId)
                return p.get();
    }
    return nullptr;
}
