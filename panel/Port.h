#pragma once
// The window of one panel port: paints the port's pictogram in its state colour and offers the
// port commands on a right click (enable and disable by SET, the traffic graph viewer, the MIB
// table viewer). Timer 106 collects the SET result.
#include <QTimer>
#include <QWidget>

#include <string>

class CPortItem;
class CTROVISDoc;
class QMenu;

class CPort : public QWidget {
    Q_OBJECT
public:
    CPort(CPortItem& item, CTROVISDoc& doc, QWidget* pParent);
    ~CPort() override;

    CPortItem& Item() { return m_item; }
    // The port menu 131 with its marks and greyed items set for the port's current data.
    QMenu* BuildMenu(QWidget* pOwner);

    void OnPortEnable();
    void OnPortDisable();
    void OnShowTraffic();
    void OnShowInfo();
    void OnTimer();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void StartSet(bool bEnable);

    CPortItem& m_item;
    CTROVISDoc& m_doc;
    QTimer m_timer; // 106
};
