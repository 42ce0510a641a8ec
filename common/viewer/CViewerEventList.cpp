/*
 * Holds a viewer's events in a deque and serves them to Qt views as a flat table. A new event goes
 * in at the front, after the oldest row has been dropped if the list is over its limit, and each
 * change sits between the model's begin and end calls so that attached views stay in step. The
 * time is kept as a number and becomes text only when data() asks for it.
 */
#include "common/viewer/CViewerEventList.h"

#include <QString>

#include <ctime>

namespace viewer {

namespace {
constexpr const char* kBlanks = "     ";

const char* const kTitles[3] = {"発生日時", "イベント種別", "イベント内容"};
} // namespace

CViewerEventList::CViewerEventList(std::string timeFormat, QObject* parent)
    : QAbstractTableModel(parent), m_strTimeFormat(std::move(timeFormat)) {}

void CViewerEventList::AddEvent(std::string_view kind, std::string_view text, int level) {
    AddEventAt(kind, text, level, static_cast<std::int64_t>(std::time(nullptr)));
}

void CViewerEventList::AddEventAt(std::string_view kind, std::string_view text, int level,
                                  std::int64_t tTime) {
    // One row goes per event once the list is over its limit.
    if (Count() > kMaxRows) {
        // The back of the deque is the oldest event. With 1001 rows held, this leaves 1000 and the
        // insert below makes it 1001 again, so the count settles there.
        const int last = Count() - 1;
        beginRemoveRows(QModelIndex(), last, last);
        m_events.pop_back();
        endRemoveRows();
    }
    CViewerEvent ev;
    ev.m_strKind = std::string(kind);
    ev.m_strText = FlattenText(text);
    // The level doubles as an icon index, so it must stay within 0 to 2; a level of -1 or 3 is
    // stored as 2, the failure level.
    ev.m_nLevel = (level < 0 || level > 2) ? CViewerEvent::kFailure : level;
    ev.m_tTime = tTime;
    beginInsertRows(QModelIndex(), 0, 0);
    m_events.push_front(std::move(ev));
    endInsertRows();
}

void CViewerEventList::Clear() {
    // An empty list sends no reset, which would make views drop their selection and scroll
    // position for nothing.
    if (m_events.empty())
        return;
    beginResetModel();
    m_events.clear();
    endResetModel();
}

// The row must exist, since At() does not check it; data() tests the range before it calls this.
std::string CViewerEventList::TimeText(int row) const {
    const std::time_t t = static_cast<std::time_t>(At(row).m_tTime);
    std::tm tmLocal{};
    localtime_r(&t, &tmLocal);
    char buf[64];
    // strftime returns 0 when the text does not fit, and the buffer's content is then unspecified.
    // Building the string from the returned length gives an empty cell in that case.
    const size_t n = std::strftime(buf, sizeof buf, m_strTimeFormat.c_str(), &tmLocal);
    return std::string(buf, n);
}

std::string CViewerEventList::FlattenText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "a\r\nb" becomes "a", five blanks and "b"; a lone "\r" also gives five blanks, while
        // "\n\r" counts as two breaks and gives ten.
        if (c == '\r') {
            // CR LF is one line break.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += kBlanks;
        } else if (c == '\n' || c == '\t') {
            out += kBlanks;
        } else {
            out += c;
        }
    }
    return out;
}

int CViewerEventList::rowCount(const QModelIndex& parent) const {
    // A valid parent means a view asks for the children of a cell; a flat table has none.
    return parent.isValid() ? 0 : Count();
}

int CViewerEventList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant CViewerEventList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= Count())
        return {};
    const CViewerEvent& ev = At(index.row());
    if (role == LevelRole)
        return ev.m_nLevel;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case 0:
        return QString::fromStdString(TimeText(index.row()));
    case 1:
        return QString::fromStdString(ev.m_strKind);
    case 2:
        return QString::fromStdString(ev.m_strText);
    default:
        return {};
    }
}

QVariant CViewerEventList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 2)
        return {};
    return QString::fromUtf8(kTitles[section]);
}

} // namespace viewer
