#pragma once
// The window of one panel LED: a circle, a rectangle or a seven-segment digit in the state's
// colour. It erases nothing, so a CIRCLE's corners show the panel under it.
#include <QWidget>

class CLedItem;

class CLed : public QWidget {
    Q_OBJECT
public:
    CLed(CLedItem& item, QWidget* pParent);
    ~CLed() override;

    CLedItem& Item() { return m_item; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CLedItem& m_item;
};
