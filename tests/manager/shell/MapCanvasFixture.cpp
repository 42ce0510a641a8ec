/*
 * Starts the whole manager on a map file written for the test, stops its engine and fixes the
 * canvas size, then takes the program down after the test. StartCanvas has to run before Doc or
 * ItemOf, which go through the app and view it sets.
 */
#include "tests/manager/shell/MapCanvasFixture.h"

#include "manager/shell/CMainFrame.h"
#include "manager/shell/CMapListView.h"
#include "manager/shell/CVIRELApp.h"

void MapCanvasFixture::StartCanvas(const char* mapText) {
    WriteCp932("net.vrm", mapText);
    m_app = std::make_unique<CVIRELApp>();
    CVIRELApp::tagStartOptions options;
    options.bStartSnmp = false;
    ASSERT_TRUE(m_app->InitInstance({Program("net.vrm")}, options));
    m_pView = m_app->GetMainFrame()->GetMapView();
    m_pView->StopEngine();
    // An empty source hands over no trap lines that could alter the event log.
    m_pView->SetTrapLineSource({});
    m_app->GetMainFrame()->resize(1100, 900);
    m_pView->resize(800, 600);
    PumpEvents(20);
}

void MapCanvasFixture::TearDown() {
    // m_app stays null when a test ends before StartCanvas has created it.
    if (m_app)
        m_app->ExitInstance();
    m_app.reset();
    ShellTest::TearDown();
}

CVIRELDoc& MapCanvasFixture::Doc() {
    return m_app->GetDocument();
}

int MapCanvasFixture::ItemOf(const std::string& name) const {
    const auto& items = m_pView->GetItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].strText == name && items[i].IsObject())
            return static_cast<int>(i);
    return -1;
}
