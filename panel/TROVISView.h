#pragma once
// The panel view: the panel scaled to the client area (background and shapes), its port, LED
// and button windows placed at their scaled rectangles, and timer 101 that drives the polling
// engine.
#include <QTimer>
#include <QWidget>

#include <vector>

class CTROVISDoc;
class CPort;
class CLed;
class CBtnWnd;

class CTROVISView : public QWidget {
    Q_OBJECT
public:
    CTROVISView(CTROVISDoc& doc, QWidget* pParent = nullptr);
    ~CTROVISView() override;

    // After a panel file was read or a new document made: the item windows, then timer 101
    // at 500 ms.
    void OnInitialUpdate();
    // Before the document deletes its items.
    void DestroyItemWindows();
    int Scale() const;

    const std::vector<CPort*>& Ports() const { return m_ports; }
    const std::vector<CLed*>& Leds() const { return m_leds; }
    const std::vector<CBtnWnd*>& Buttons() const { return m_buttons; }
    QTimer& PollTimer() { return m_timer; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void OnTimer();
    void LayoutItems();

    CTROVISDoc& m_doc;
    QTimer m_timer; // 101
    std::vector<CPort*> m_ports;
    std::vector<CLed*> m_leds;
    std::vector<CBtnWnd*> m_buttons;
};
