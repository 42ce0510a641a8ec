// What the map canvas paints: the picture of a sample map against references painted offscreen
// (unscrolled and scrolled, with states, a selection and labels cut to their width), and a
// state change that repaints its item's rectangle, not the whole canvas.
#include "manager/model/CVIRELDoc.h"
#include "manager/shell/CMainFrame.h"
#include "manager/shell/CMapListView.h"
#include "manager/shell/CVIRELApp.h"
#include "tests/manager/shell/MapCanvasFixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>

namespace {

// The node far at (900, 700) makes the map larger than the 800 x 600 canvas, so there is something
// to scroll. The polling of pc lets a test raise a fault through the state machine.
const char* kMap = "BACKCOL 0,128,255\n"
                   "NODE core 100 100 ROUTER\n{\nIPADDR 10.0.0.1\n}\n"
                   "NODE pc 300 100 PC\n{\nIPADDR 10.0.0.5\n"
                   "POLLING  PING LOW 0 0 0000B001\tping\n}\n"
                   "NODE a-node-with-a-name-far-wider-than-its-label 300 400 PC\n"
                   "{\nIPADDR 10.0.0.6\n}\n"
                   "NODE far 900 700 PC\n{\nIPADDR 10.0.0.7\n}\n"
                   "BUS lan1 192.168.1.0/24\n{\nTAP  t1 100 300\nTAP  t2 200 300\n"
                   "TAP  t3 300 300\n}\n"
                   "WAN wan1 500 100 CLOUD osaka\n"
                   "SUBNET sub1 600 200 SUBNET sub.vrm\n"
                   "LINE core ANY pc ANY 0 0\n"
                   "LINE pc ANY far ANY 3 1\n";

// The paint events' regions of a widget.
class CPaintRecorder : public QObject {
public:
    // Adds up over paint events until a test resets it, in the coordinates of the watched widget.
    QRegion m_region;
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint) {
            m_region += static_cast<QPaintEvent*>(pEvent)->region();
            ++m_nPaints;
        }
        // The base filter returns false, so the event still reaches the widget and is painted as
        // usual.
        return QObject::eventFilter(pObject, pEvent);
    }
};

} // namespace

class MapCanvasPaint : public MapCanvasFixture {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartCanvas(kMap);
    }
    // Compares with the reference; a differing picture is written beside the test's output.
    void ExpectReference(const QImage& image, const std::string& name) {
        const QImage reference(
            QString::fromStdString(testsupport::SourceDir() + "tests/manager/shell/data/" + name));
        // Both pictures go to one format, because QImage treats equal pixels in different formats
        // as unequal.
        const QImage actual = image.convertToFormat(QImage::Format_RGB32);
        // A reference that cannot be read is null and counts as a difference, so the painted
        // picture is still saved for inspection.
        if (reference.isNull() || actual != reference.convertToFormat(QImage::Format_RGB32)) {
            const std::string path = ::testing::TempDir() + name;
            actual.save(QString::fromStdString(path));
            ADD_FAILURE() << name << " differs; painted: " << path;
        }
    }
};

TEST_F(MapCanvasPaint, PictureOfTheSampleMapMatchesTheReference) {
    CNodeNetwork* pCore = Doc().FindObject("core");
    // The states are set straight on the objects without UpdateMapState, which would work them out
    // from the pollings.
    pCore->m_nState = 1;
    pCore->m_nAlarmCount = 1;
    Doc().FindObject("pc")->m_nState = 5;
    Doc().FindObject("far")->m_nState = 4;
    m_pView->SetItemSelected(ItemOf("pc"), true);
    ExpectReference(m_pView->RenderImage(), "map_canvas_sample.png");
    // Scrolled: items cut by the client's edges and a label across the top.
    m_pView->resize(420, 320);
    m_pView->horizontalScrollBar()->setValue(230);
    m_pView->verticalScrollBar()->setValue(120);
    // A scroll bar limits a value to its range; this proves that the canvas really reached the
    // offset the reference was painted at.
    ASSERT_EQ(m_pView->GetOrigin(), QPoint(230, 120));
    ExpectReference(m_pView->RenderImage(), "map_canvas_scrolled.png");
}

TEST_F(MapCanvasPaint, StateChangeRepaintsItsItemAndNotTheWholeCanvas) {
    CPaintRecorder recorder;
    // The view paints on its viewport, so the paint events are watched there and not on the view.
    m_pView->viewport()->installEventFilter(&recorder);
    // This first update and the pump let repaints already due happen now, so that they are not
    // counted as part of the fault.
    Doc().UpdateMapState();
    PumpEvents(50);
    const QImage before = m_pView->RenderImage();
    // Reset after the picture is taken, so the recorder holds only what follows.
    recorder.m_region = QRegion();
    recorder.m_nPaints = 0;

    CNodeNetwork* pc = Doc().FindObject("pc");
    ASSERT_EQ(pc->m_pollings.size(), 1u);
    // One fault on the single polling is enough; UpdateMapState then carries the polling's state
    // up to the node.
    pc->m_pollings[0]->m_state.OnEvent(CVIRELState::EVENT_FAULT);
    Doc().UpdateMapState();
    ASSERT_EQ(pc->m_nState, CVIRELState::STATE_LOW);
    PumpEvents(50);
    const QImage after = m_pView->RenderImage();

    ASSERT_GT(recorder.m_nPaints, 0);
    const QRect rcItem =
        m_pView->GetItems()[ItemOf("pc")].IconRect().translated(-m_pView->GetOrigin());
    // Nothing left after the subtraction means the icon was repainted in full. The next check is
    // the reverse: some part of the viewport must be left over.
    EXPECT_TRUE(QRegion(rcItem).subtracted(recorder.m_region).isEmpty()) << "its square";
    EXPECT_FALSE(QRegion(m_pView->viewport()->rect()).subtracted(recorder.m_region).isEmpty());
    EXPECT_FALSE(recorder.m_region.contains(QPoint(600, 580))) << "far from pc and its lines";
    EXPECT_FALSE(recorder.m_region.contains(QPoint(116, 300))) << "the bus";
    // Everything the change altered lies in what was repainted.
    int nChanged = 0;
    // Compares the pictures pixel by pixel; a changed pixel outside the region would stay stale on
    // the screen.
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++nChanged;
                ASSERT_TRUE(recorder.m_region.contains(QPoint(x, y))) << x << "," << y;
            }
    // Without a changed pixel the loop above would pass without having tested anything.
    EXPECT_GT(nChanged, 0);
}

TEST_F(MapCanvasPaint, LabelsAreLaidOutAgainWhenTheFontChanges) {
    const tagMapItem& item = m_pView->GetItems()[ItemOf("core")];
    const int nHeight = QFontMetrics(m_pView->font()).height();
    // A point just under a label of one text line: with a text height of 14 it lies 35 + 14 + 3 =
    // 52 below the item's top.
    const QPoint below = QPoint(item.x + 16, item.y + 35 + nHeight + 3) - m_pView->GetOrigin();
    EXPECT_EQ(m_pView->HitTest(below), -1);
    QFont big = m_pView->font();
    big.setPixelSize(nHeight * 2);
    // Qt delivers the font change within setFont, so the hit test can follow without pumping
    // events.
    m_pView->setFont(big);
    EXPECT_EQ(m_pView->HitTest(below), ItemOf("core")) << "the taller label";
}
