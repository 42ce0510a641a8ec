#pragma once
// The rows of a viewer's event list: newest first, never sorted, at most kMaxRows + 1 rows (one
// row is dropped per event once more than kMaxRows are held). A table model with three columns
// (time, kind, text) so that a list widget can show it; it holds no widget and no icon: the
// level is given under LevelRole and the view chooses the icon.
#include "common/viewer/CViewerEvent.h"

#include <QAbstractTableModel>

#include <deque>
#include <string>
#include <string_view>

namespace viewer {

class CViewerEventList : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 1000;
    enum : int { LevelRole = Qt::UserRole + 1 };

    // timeFormat: strftime format of the first column, in local time ("%y/%m/%d %H:%M:%S" in
    // the panel viewer, "%Y/%m/%d %H:%M:%S" in the traffic graph viewer).
    explicit CViewerEventList(std::string timeFormat, QObject* parent = nullptr);

    // Adds one row at the top, stamped with the current time.
    void AddEvent(std::string_view kind, std::string_view text, int level);
    // Same with a given time (seconds since 1970); tests use it.
    void AddEventAt(std::string_view kind, std::string_view text, int level, std::int64_t tTime);
    void Clear();

    int Count() const { return static_cast<int>(m_events.size()); }
    // Row 0 is the newest event.
    const CViewerEvent& At(int row) const { return m_events[static_cast<size_t>(row)]; }
    // The text of the first column for a row.
    std::string TimeText(int row) const;

    // Line breaks and tabs each become five blanks, so an event is always one line.
    static std::string FlattenText(std::string_view text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::string m_strTimeFormat;
    std::deque<CViewerEvent> m_events;
};

} // namespace viewer
