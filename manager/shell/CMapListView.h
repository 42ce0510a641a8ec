#pragma once
// The map pane of the main frame. It drives the monitoring engine: the tick runs 500 ms after
// the map is shown and again 200 ms after each run has returned. Drawing and editing the map
// belong to the map canvas that takes this pane's place.
#include "manager/model/CDocView.h"
#include "manager/shell/CShellView.h"

#include <QTimer>
#include <QWidget>

#include <string>

class CVIRELDoc;

class CMapListView : public QWidget, public CDocView, public CShellView {
public:
    static constexpr int kFirstDelayMs = 500;
    static constexpr int kNextDelayMs = 200;

    CMapListView(CVIRELDoc& doc, QWidget* pParent = nullptr);
    ~CMapListView() override;

    // CDocView
    void OnUpdate(int32_t nHint) override;
    bool IsMapListView() const override { return true; }
    void SelectMapObject(const std::string& strName, bool bFlag) override;
    // CShellView
    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;

    // The object last selected through SelectMapObject (for the tree view's tests).
    const std::string& GetSelectedName() const { return m_strSelected; }
    long GetTickCount() const { return m_nTicks; }
    void StopEngine() { m_timer.stop(); }

private:
    void OnTimer();

    CVIRELDoc& m_doc;
    QTimer m_timer;
    long m_nTicks = 0;
    std::string m_strSelected;
};
