#pragma once
// The manager started offscreen on a map of the test's own, its canvas at 800 x 600 with the
// engine stopped and no trap lines.
#include "tests/manager/shell/ShellTestSupport.h"

#include <memory>
#include <string>

class CMapListView;
class CVIRELApp;
class CVIRELDoc;

class MapCanvasFixture : public ShellTest {
protected:
    // Writes the map text as net.vrm and opens it.
    void StartCanvas(const char* mapText);
    void TearDown() override;
    CVIRELDoc& Doc();
    // The object item of a name, -1 for none.
    int ItemOf(const std::string& name) const;

    std::unique_ptr<CVIRELApp> m_app;
    CMapListView* m_pView = nullptr;
};
