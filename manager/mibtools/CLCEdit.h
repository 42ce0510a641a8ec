#pragma once
// The edit box of one cell of a CSEListCtrl. Enter and losing the focus commit its text,
// Escape cancels; the keys never reach the dialog that holds the list.
#include <QLineEdit>
#include <QString>

#include <functional>

class CLCEdit : public QLineEdit {
public:
    static constexpr int kControlId = 1234;

    // onEnd(row, column, text, cancelled) runs once, when the edit loses the focus.
    using EndHandler = std::function<void(int, int, const QString&, bool)>;
    // The box is a child of pViewport (the list's cell area); the focus goes back to pList.
    CLCEdit(int nRow, int nColumn, const QString& strInitial, QWidget* pViewport, QWidget* pList,
            EndHandler onEnd);

    int Row() const { return m_nRow; }
    int Column() const { return m_nColumn; }
    bool IsCancelled() const { return m_bCancelled; }

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    bool event(QEvent* pEvent) override;

private:
    void GrowToText();

    int m_nRow;
    int m_nColumn;
    QString m_strInitial;
    bool m_bCancelled = false;
    bool m_bEnded = false;
    QWidget* m_pList;
    EndHandler m_onEnd;
};
