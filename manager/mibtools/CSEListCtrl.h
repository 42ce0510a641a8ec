#pragma once
// A report list whose chosen columns are edited in place: a click on a cell of such a column
// (of the row that holds the focus) opens a CLCEdit exactly over the cell. Editable columns
// are painted light cyan.
#include <QTreeWidget>

#include <set>

class CLCEdit;

class CSEListCtrl : public QTreeWidget {
public:
    explicit CSEListCtrl(QWidget* pParent = nullptr);
    ~CSEListCtrl() override;

    void SetColumnEditable(int nColumn);
    bool IsColumnEditable(int nColumn) const { return m_editable.count(nColumn) != 0; }
    // Row under a point of the viewport, or -1; nColumn the column under it (0 when none).
    int CellFromPoint(const QPoint& pt, int& nColumn) const;
    // Opens the edit box over a cell; nullptr when the cell may not be edited.
    CLCEdit* BeginCellEdit(int nRow, int nColumn);
    // The open edit box, or nullptr.
    CLCEdit* CurrentEdit() const;

    int RowCount() const { return topLevelItemCount(); }
    QTreeWidgetItem* Row(int nRow) const { return topLevelItem(nRow); }

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    void OnEndEdit(int nRow, int nColumn, const QString& strText, bool bCancelled);

    std::set<int> m_editable;
};
