// The map canvas offscreen: items from a loaded map, repaint-only state updates, hit-testing,
// what the painting shows, moving by drag, the locked map, the clipboard and the engine timer.
#include "common/charset/Charset.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/res/VirelResource.h"
#include "manager/shell/CGridSetupDlg.h"
#include "manager/shell/CIfIndexSelect.h"
#include "manager/shell/CMainFrame.h"
#include "manager/shell/CMapClipboard.h"
#include "manager/shell/CMapListView.h"
#include "manager/shell/CMapLookups.h"
#include "manager/shell/CMapPainter.h"
#include "manager/shell/CMapTreeView.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/shell/MapCanvasFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QHostAddress>
#include <QHostInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>

#include <deque>

namespace {

// The whole map fits in 800 x 600, so the origin stays at (0, 0) and map positions equal client
// positions. Many expected numbers below are these positions, plus 16 where an icon's centre is
// meant.
const char* kMap = R"(BACKCOL 0,128,255
NODE core 100 100 ROUTER
{
IPADDR 10.0.0.1
}
NODE pc 300 100 PC
{
IPADDR 10.0.0.5
}
BUS lan1 192.168.1.0/24
{
TAP  t1 100 300
TAP  t2 200 300
TAP  t3 300 300
}
WAN wan1 500 100 CLOUD osaka
SUBNET sub1 600 200 SUBNET sub.vrm
LINE core ANY pc ANY 0 0
)";

// A comparable copy of what identifies an item, so a whole item list can be checked with one
// expectation.
struct tagSeen {
    std::string text;
    int32_t nValue;
    int32_t x;
    int32_t y;
    bool operator==(const tagSeen&) const = default;
};

// Lets a failed comparison print readable items; it stands in the namespace of tagSeen so that the
// test library finds it.
std::ostream& operator<<(std::ostream& os, const tagSeen& s) {
    return os << "{" << s.text << "," << s.nValue << "," << s.x << "," << s.y << "}";
}

} // namespace

class MapCanvas : public MapCanvasFixture {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartCanvas(kMap);
    }

    std::vector<tagSeen> Seen() const {
        std::vector<tagSeen> out;
        // A tap's value is its id, which the tests do not fix, so it is shown as 1. Objects then
        // show 0 and extent markers -1.
        for (const tagMapItem& item : m_pView->GetItems())
            out.push_back({item.strText, item.IsTap() ? 1 : item.nValue, item.x, item.y});
        return out;
    }
    // The client point at the centre of an object's icon.
    QPoint Centre(const std::string& name) const {
        // The name must belong to an object item, because the -1 that ItemOf gives for an unknown
        // name is no valid index.
        const tagMapItem& item = m_pView->GetItems()[ItemOf(name)];
        return QPoint(item.x + 16, item.y + 16) - m_pView->GetOrigin();
    }
    void Mouse(QEvent::Type type, const QPoint& pt, Qt::MouseButton button,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* pViewport = m_pView->viewport();
        // Qt reports the buttons held after the event: none once the left button is released, the
        // left one during a press or a move.
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        // A move is caused by no button, so its button is NoButton even though one is held down.
        QMouseEvent event(type, QPointF(pt), QPointF(pViewport->mapToGlobal(pt)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, buttons, mods);
        // sendEvent returns after the view has handled the event, so a test can check the result
        // on its next line.
        QApplication::sendEvent(pViewport, &event);
    }
    void Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
        // A short step, the midpoint and then the end give the view a path to follow instead of a
        // single jump. The modifiers apply to the press only.
        Mouse(QEvent::MouseMove, from + QPoint(10, 0), Qt::LeftButton);
        Mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton);
    }
    // Replaces the selection. Names are looked up among the current items, so objects just added
    // need a HINT_ALL update first.
    void Select(const std::vector<std::string>& names) {
        m_pView->ClearSelection();
        for (const std::string& name : names)
            m_pView->SetItemSelected(ItemOf(name), true);
    }
    std::string ClipboardBlock() const {
        const QMimeData* pData = QApplication::clipboard()->mimeData();
        // A clipboard without the private format gives the same empty string as an empty one, so
        // \"\" means that no map block was copied.
        if (!pData || !pData->hasFormat(mapclip::kMimeType))
            return {};
        const QByteArray bytes = pData->data(mapclip::kMimeType);
        // The size is passed on because the block ends in NUL bytes, which a plain C string
        // conversion would lose.
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
};

// The markers ignore the taps: these lie at y 300, yet the lower marker is at 200 + 32 = 232,
// counted from sub1. The right one is at 600 + 32 = 632.
TEST_F(MapCanvas, ItemsFollowTheObjectMapWithTapsAndExtentMarkers) {
    // Object-map order; a BUS has its taps as items, only the first labelled; markers reach
    // 32 pixels beyond the farthest object position (600, 200).
    EXPECT_EQ(Seen(), (std::vector<tagSeen>{{"core", 0, 100, 100},
                                            {"lan1", 1, 100, 300},
                                            {"", 1, 200, 300},
                                            {"", 1, 300, 300},
                                            {"pc", 0, 300, 100},
                                            {"sub1", 0, 600, 200},
                                            {"wan1", 0, 500, 100},
                                            {"", -1, 25, 232},
                                            {"", -1, 632, 0}}));
    const auto& items = m_pView->GetItems();
    EXPECT_EQ(items[0].nImage, m_app->GetIconIndex("ROUTER"));
    EXPECT_EQ(items[1].nImage, m_app->GetIconIndex("TAP"));
    // Checks the real tap id, which Seen replaces by 1.
    EXPECT_EQ(items[1].nValue, Doc().FindObject("lan1")->m_interfaces[0]->m_nTapId);
    // Rules out that the comparison above passed with the same negative index on both sides.
    EXPECT_GE(items[0].nImage, 0);

    Doc().DeleteAllObjects();
    // The canvas keeps its items until it is told to rebuild them, so the deletion needs this hint
    // to show.
    Doc().UpdateAllViews(CDocView::HINT_ALL);
    EXPECT_EQ(Seen(), (std::vector<tagSeen>{{"", -1, 0, 0}})) << "an empty map: one marker";
}

TEST_F(MapCanvas, StateHintRepaintsWithoutRebuilding) {
    const long nRebuilds = m_pView->GetRebuildCount();
    const auto before = Seen();
    // Added without telling the views: an unwanted rebuild on the state hint would bring this node
    // into the items and raise the counter.
    ASSERT_TRUE(Doc().AddNode("late", 40, 40, "PC", "{\n}"));
    Doc().UpdateAllViews(CDocView::HINT_STATE);
    EXPECT_EQ(m_pView->GetRebuildCount(), nRebuilds);
    EXPECT_EQ(Seen(), before);
    Doc().UpdateAllViews(CDocView::HINT_ALL);
    // One hint gives exactly one rebuild, which also picks up the node left out before.
    EXPECT_EQ(m_pView->GetRebuildCount(), nRebuilds + 1);
    EXPECT_GE(ItemOf("late"), 0);
}

TEST_F(MapCanvas, HitTestFindsIconsAndLabelsNeverMarkers) {
    EXPECT_EQ(m_pView->HitTest(Centre("core")), ItemOf("core"));
    // The centre is 16 below the item's top, so 26 more is 42 below it, under the 32 pixel icon.
    EXPECT_EQ(m_pView->HitTest(Centre("pc") + QPoint(0, 26)), ItemOf("pc")) << "the label";
    EXPECT_EQ(m_pView->HitTest(QPoint(250, 200) - m_pView->GetOrigin()), -1);
    // The lower marker is at (25, 232), so this point would lie within an icon's size of it.
    EXPECT_EQ(m_pView->HitTest(QPoint(30, 240)), -1) << "a marker is no target";
}

TEST_F(MapCanvas, PaintingShowsBackgroundLinesTapSegmentsStateSquaresAndIcons) {
    CNodeNetwork* pCore = Doc().FindObject("core");
    pCore->m_nState = 1;
    pCore->m_nAlarmCount = 1; // state 1 with alarms: the state-9 square
    Doc().FindObject("pc")->m_nState = 5;
    const QImage image = m_pView->RenderImage();
    // With the origin at zero the pixel positions below can be read as map positions.
    ASSERT_EQ(m_pView->GetOrigin(), QPoint(0, 0));
    auto at = [&image](int x, int y) { return QColor(image.pixel(x, y)); };
    EXPECT_EQ(at(400, 30), QColor(0, 128, 255)) << "background colour";
    // The line core-pc runs at y 116; each half has its end's colour.
    EXPECT_EQ(at(180, 116), mappaint::StateColor(1));
    // The line runs from centre x 116 to 316 and changes colour at 216, so 180 lies in core's half
    // and 260 in pc's.
    EXPECT_EQ(at(260, 116), mappaint::StateColor(5));
    // The tap segments: grey, between the tap centres at y 316.
    EXPECT_EQ(at(160, 316), QColor(127, 127, 127));
    // The square lies over the line and under the icon: left of the icon it shows the
    // state-9 colour, even where the line passes.
    EXPECT_EQ(at(98, 110), mappaint::StateColor(9));
    // The icon covers x 100 to 131. The points at 98 and 133 lie just outside it, the second one
    // on the path of the line.
    EXPECT_EQ(at(133, 116), mappaint::StateColor(9));
    EXPECT_NE(at(116, 116), mappaint::StateColor(9)) << "the icon is drawn over the square";
    // State 5 square around pc, no square around a WAN.
    EXPECT_EQ(at(298, 110), mappaint::StateColor(5));
    // The same offset from the WAN as the point beside pc, but here the background shows through.
    EXPECT_EQ(at(498, 110), QColor(0, 128, 255));

    // A dotted line (stored with width 1) is drawn as wide as a solid one, at the line size.
    auto thickness = [](const QImage& img) {
        // Counts the pixels in core's line colour in each column and keeps the largest count,
        // since a column in a gap of a dotted line has none. The range 150 to 199 lies right of
        // core's square and before the colour change at 216.
        int nMost = 0;
        for (int x = 150; x < 200; ++x) {
            int n = 0;
            for (int y = 100; y < 132; ++y)
                n += QColor(img.pixel(x, y)) == mappaint::StateColor(1);
            nMost = std::max(nMost, n);
        }
        return nMost;
    };
    const int nSolid = thickness(image);
    // If the solid line were only one pixel wide, the comparison below could not tell the stored
    // width 1 from the line size.
    EXPECT_GT(nSolid, 1);
    for (auto& pLine : Doc().m_lineList) {
        pLine->m_nWidth = 1;
        pLine->m_nStyle = 1;
    }
    EXPECT_EQ(thickness(m_pView->RenderImage()), nSolid);
}

TEST(MapPainter, BackgroundColourAndStateSquareRules) {
    EXPECT_EQ(mappaint::ParseBackColor("0,128,255"), QColor(0, 128, 255));
    // A component beyond 255 wraps round: 300 - 256 = 44.
    EXPECT_EQ(mappaint::ParseBackColor("300,0,0"), QColor(44, 0, 0));
    // Fewer than three components give white.
    EXPECT_EQ(mappaint::ParseBackColor("10,20"), QColor(255, 255, 255));
    // The width is cut to 40 and centred, (44 - 40) / 2 = 2 from the left, while the height stays
    // at 36.
    EXPECT_EQ(mappaint::StateMarkRect(QRect(0, 0, 44, 36)), QRect(2, 0, 40, 36));
    // A state without a colour gives an invalid QColor, which callers can test for.
    EXPECT_FALSE(mappaint::StateColor(7).isValid());
}

TEST_F(MapCanvas, DraggingMovesTheSelectionThroughTheDocument) {
    Select({"core", "pc", "wan1"});
    // Cleared so that the modified flag checked below can come only from the drag.
    Doc().SetModifiedFlag(false);
    // The drag starts on one selected object and moves the whole selection by (40, 0), for
    // instance pc from 300 to 340.
    Drag(Centre("core"), Centre("core") + QPoint(40, 0));
    EXPECT_FALSE(m_pView->IsDragging());
    EXPECT_EQ(Doc().FindObject("core")->m_x, 140);
    EXPECT_EQ(Doc().FindObject("pc")->m_x, 340);
    EXPECT_EQ(Doc().FindObject("wan1")->m_x, 540);
    EXPECT_EQ(Doc().FindObject("wan1")->m_y, 100);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(m_pView->GetItems()[ItemOf("pc")].x, 340) << "items follow without a rebuild";

    // A tap moves through its tap id.
    m_pView->ClearSelection();
    // The centre of the second tap, which has no label and so cannot be found by name. It moves
    // from y 300 to 340, in the bus's own list of interfaces.
    Drag(QPoint(216, 316), QPoint(216, 356));
    EXPECT_EQ(Doc().FindObject("lan1")->m_interfaces[1]->m_y, 340);

    // Leaving the canvas ends the drag and moves nothing.
    Select({"core"});
    Mouse(QEvent::MouseButtonPress, Centre("core"), Qt::LeftButton);
    Mouse(QEvent::MouseMove, Centre("core") + QPoint(20, 0), Qt::LeftButton);
    // A point outside the canvas. The release that follows must not complete the move that was
    // under way.
    Mouse(QEvent::MouseMove, QPoint(-30, -30), Qt::LeftButton);
    EXPECT_FALSE(m_pView->IsDragging());
    Mouse(QEvent::MouseButtonRelease, QPoint(-30, -30), Qt::LeftButton);
    // Still 140 from the first drag, not 160, although the pointer had already moved 20 further.
    EXPECT_EQ(Doc().FindObject("core")->m_x, 140);

    // Dropped near the corner: stored at (64, 64); (32, 0) stays.
    Select({"core"});
    // The target is given as an icon centre, so 16 is added to the wanted top left position on
    // both axes.
    Drag(Centre("core"), QPoint(20 + 16, 16)); // to about (20, 0)
    EXPECT_EQ(Doc().FindObject("core")->m_x, 64);
    EXPECT_EQ(Doc().FindObject("core")->m_y, 64);
    Select({"pc"});
    // An x of 32 already counts as clear of the corner, so pc is stored exactly where it is
    // dropped.
    Drag(Centre("pc"), QPoint(32 + 16, 16));
    EXPECT_EQ(Doc().FindObject("pc")->m_x, 32);
    EXPECT_EQ(Doc().FindObject("pc")->m_y, 0);
}

TEST_F(MapCanvas, LockedMapRefusesMovingCopyingPastingAndDeleting) {
    Doc().m_bNoEdit = 1;
    // Emptied first, so that an empty block afterwards proves that the copy command wrote nothing.
    QApplication::clipboard()->clear();
    Select({"core"});
    Drag(Centre("core"), Centre("core") + QPoint(60, 0));
    EXPECT_EQ(Doc().FindObject("core")->m_x, 100);
    m_pView->OnCommand(ID_EDIT_COPY);
    EXPECT_EQ(ClipboardBlock(), "");
    m_pView->OnCommand(ID_EDIT_CUT);
    m_pView->OnCommand(ID_EDIT_CLEAR);
    EXPECT_NE(Doc().FindObject("core"), nullptr);
    bool bEnabled = true;
    // The return value says that the canvas knows the command; whether it may run now comes back
    // in bEnabled.
    EXPECT_TRUE(m_pView->OnUpdateCommand(ID_EDIT_COPY, bEnabled));
    EXPECT_FALSE(bEnabled);

    // Unlocked for a moment to put a real block on the clipboard. Otherwise the paste below might
    // do nothing merely for lack of data.
    Doc().m_bNoEdit = 0;
    m_pView->OnCommand(ID_EDIT_COPY);
    Doc().m_bNoEdit = 1;
    const size_t nObjects = Doc().m_objectMap.size();
    m_pView->OnCommand(ID_EDIT_PASTE);
    EXPECT_EQ(Doc().m_objectMap.size(), nObjects);
}

TEST_F(MapCanvas, CopyWritesThePrivateFormatRelativeToTheSelectionAndPasteRenames) {
    // The top left corner of the two nodes now takes its x from core and its y from pc, (100,
    // 150). No single object lies there, which shows that each axis is reduced separately.
    Doc().MoveObject("core", 100, 200);
    Doc().MoveObject("pc", 300, 150);
    Doc().UpdateAllViews(CDocView::HINT_ALL);
    Select({"core", "pc", "lan1"}); // the tap is not copied
    m_pView->OnCommand(ID_EDIT_COPY);
    const std::string block = ClipboardBlock();
    ASSERT_GE(block.size(), 3u);
    // The length is given because the expected text itself contains NUL bytes: a block ends in a
    // newline and two of them.
    EXPECT_EQ(block.substr(block.size() - 3), std::string("\n\0\0", 3));
    // The text ends at the first NUL and is CP932, so it is cut there and converted before it is
    // compared.
    const std::string text = charset::Cp932ToUtf8(block.substr(0, block.find('\0')));
    // A match at position 0 means that the text starts this way. The stored position is relative:
    // core is (100, 200) - (100, 150) = (0, 50).
    EXPECT_EQ(text.rfind("NODE core 0 50 ROUTER\n{\nIPADDR 10.0.0.1\n", 0), 0u) << text;
    EXPECT_NE(text.find("}\nNODE pc 200 0 PC\n{"), std::string::npos) << text;
    EXPECT_EQ(text.find("lan1"), std::string::npos);
    // Copying also sets the anchor to the corner of the selection, so the paste that follows adds
    // back exactly what was subtracted.
    EXPECT_EQ(m_pView->GetAnchor(), QPoint(100, 150));

    // A paste without a new anchor lays the copies over the originals.
    m_pView->OnCommand(ID_EDIT_PASTE);
    ASSERT_NE(Doc().FindObject("core(1)"), nullptr);
    EXPECT_EQ(Doc().FindObject("core(1)")->m_x, 100);
    EXPECT_EQ(Doc().FindObject("core(1)")->m_y, 200);
    EXPECT_EQ(Doc().FindObject("core(1)")->m_strAddress, "10.0.0.1");
    ASSERT_NE(Doc().FindObject("pc(1)"), nullptr);
    EXPECT_EQ(Doc().FindObject("pc(1)")->m_x, 300);
    EXPECT_EQ(Doc().FindObject("pc(1)")->m_y, 150);
    EXPECT_GE(ItemOf("core(1)"), 0) << "the canvas rebuilt";
    // The block still says core and pc, and with (1) taken each name gets the next free number.
    m_pView->OnCommand(ID_EDIT_PASTE);
    EXPECT_NE(Doc().FindObject("core(2)"), nullptr);
    EXPECT_NE(Doc().FindObject("pc(2)"), nullptr);

    // WAN and SUBNET keep their address and sub-map path; the anchor places them.
    Select({"wan1", "sub1"});
    m_pView->OnCommand(ID_EDIT_COPY);
    const std::string text2 =
        charset::Cp932ToUtf8(ClipboardBlock().substr(0, ClipboardBlock().find('\0')));
    // Relative to the corner (500, 100), sub1 is at (100, 100) and wan1 at (0, 0). The lines
    // follow the object map's order, not the order of selection.
    EXPECT_EQ(text2, "SUBNET sub1 100 100 SUBNET sub.vrm\nWAN wan1 0 0 CLOUD osaka\n\n");
    // Positions in the block are added to the anchor: wan1 gets x 10 + 0, sub1 gets y 20 + 100 =
    // 120.
    m_pView->SetAnchor(QPoint(10, 20));
    m_pView->OnCommand(ID_EDIT_PASTE);
    ASSERT_NE(Doc().FindObject("wan1(1)"), nullptr);
    EXPECT_EQ(Doc().FindObject("wan1(1)")->m_strAddress, "osaka");
    EXPECT_EQ(Doc().FindObject("wan1(1)")->m_x, 10);
    EXPECT_EQ(Doc().FindObject("sub1(1)")->m_strAddress, "sub.vrm");
    EXPECT_EQ(Doc().FindObject("sub1(1)")->m_y, 120);

    // The keyboard: Ctrl+A selects everything, Ctrl+C copies.
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(m_pView, &selectAll);
    // Select all marks the taps and the extent markers as well, not just the objects.
    for (const tagMapItem& item : m_pView->GetItems())
        EXPECT_TRUE(item.bSelected);
    QApplication::clipboard()->clear();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(m_pView, &copy);
    // The space after the name is part of the search, so a longer name cannot match.
    EXPECT_NE(ClipboardBlock().find("NODE core(2) "), std::string::npos);

    // Cut copies, then deletes the objects.
    SetVirelMessageBoxAnswer([](const QString&, unsigned, const QString&) { return IDYES; });
    Select({"pc(2)"});
    m_pView->OnCommand(ID_EDIT_CUT);
    EXPECT_EQ(Doc().FindObject("pc(2)"), nullptr);
    // A single object is its own corner, so it is written at 0 0.
    EXPECT_NE(ClipboardBlock().find("NODE pc(2) 0 0 PC"), std::string::npos);
}

TEST_F(MapCanvas, CopyRefusesAHundredObjects) {
    for (int i = 0; i < 99; ++i)
        ASSERT_TRUE(Doc().AddNode("n" + std::to_string(i), 40 * i, 600, "PC", "{\n}"));
    // AddNode leaves the items alone, and Select finds names only among the items.
    Doc().UpdateAllViews(CDocView::HINT_ALL);
    std::vector<std::string> names;
    for (int i = 0; i < 99; ++i)
        names.push_back("n" + std::to_string(i));
    Select(names);
    QApplication::clipboard()->clear();
    EXPECT_TRUE(m_pView->CopyToClipboard());
    // 99 objects are still copied; the node added next makes 100, the first count that is refused.
    EXPECT_NE(ClipboardBlock(), "");

    names.push_back("core");
    Select(names);
    // Removes the block of the copy that succeeded, which would otherwise hide that the refused
    // one wrote nothing.
    QApplication::clipboard()->clear();
    std::vector<std::string> messages;
    // Collects the message texts, so the test can check that the user is told once and in which
    // words.
    SetVirelMessageBoxAnswer([&messages](const QString& text, unsigned, const QString&) {
        messages.push_back(text.toStdString());
        return IDOK;
    });
    const QPoint anchor = m_pView->GetAnchor();
    EXPECT_FALSE(m_pView->CopyToClipboard());
    EXPECT_EQ(messages, std::vector<std::string>{"100以上のコピーはできません。"});
    EXPECT_EQ(ClipboardBlock(), "");
    // A refused copy leaves the anchor alone too, so a later paste still lands where it would
    // have.
    EXPECT_EQ(m_pView->GetAnchor(), anchor);
}

// Works on a bare document without the program or a canvas, since PasteBlock needs only the
// document, the block and an offset.
TEST(MapClipboardBlock, PasteSkipsInvalidLinesAndCutsTheBodyAtTheFirstBrace) {
    CVIRELDoc doc;
    // The brace inside the COMMENT line ends the body of n, and the rest of that body must not
    // become an object. After the very long SUBNET line, which is dropped, the reader has to find
    // its place again for the last one.
    const std::string text = "# comment\n"
                             "LINE a ANY b ANY 0 0\n"
                             "NODE short 1 2\n"  // four fields: skipped
                             "WAN w 5 6 CLOUD\n" // the address may be missing
                             "NODE n 10 20 PC\n{\nIPADDR 10.0.0.9\nCOMMENT a}b\n}\n"
                             "SUBNET s " +
                             std::string(2560, 'x') + " 1 SUBNET p.vrm\n" +
                             "SUBNET ok 7 8 SUBNET p.vrm\n";
    std::string block = charset::Utf8ToCp932(text);
    // The same ending that a copy writes; the explicit length keeps the two NUL bytes.
    block.append("\n\0\0", 3);
    // The offset is added to each position: n goes from (10, 20) to (110, 1020). The result names
    // the objects added, in the order of their lines.
    const auto added = mapclip::PasteBlock(doc, block, 100, 1000);
    EXPECT_EQ(added, (std::vector<std::string>{"w", "n", "ok"}));
    ASSERT_NE(doc.FindObject("n"), nullptr);
    EXPECT_EQ(doc.FindObject("n")->m_x, 110);
    EXPECT_EQ(doc.FindObject("n")->m_y, 1020);
    EXPECT_EQ(doc.FindObject("n")->m_strAddress, "10.0.0.9");
    EXPECT_EQ(doc.FindObject("w")->m_strAddress, "");
    EXPECT_EQ(doc.FindObject("ok")->m_strAddress, "p.vrm");
}

TEST_F(MapCanvas, TimerDrivesTheEngineAndHandsTrapLinesOn) {
    // The fixture stopped the engine, so it is armed again here, with the first delay.
    m_pView->OnInitialUpdate();
    EXPECT_TRUE(m_pView->IsEngineArmed());
    EXPECT_EQ(m_pView->GetEngineInterval(), CMapListView::kFirstDelayMs);
    // A tab parts the sender's address from the text, and spaces before the text are dropped. The
    // first address belongs to pc and is logged under that name, the last is unknown and stays as
    // it is. The line without a tab is not logged.
    std::deque<std::string> lines = {"10.0.0.5\t  sysUpTime.0=Timeticks: (5) 0:00:00.05",
                                     "no tab here", "10.9.9.9\tsnmpTrapOID.0=coldStart"};
    // An empty string means that no line is waiting. The tick asks until it gets one, so all three
    // lines go in a single run.
    m_pView->SetTrapLineSource([&lines] {
        if (lines.empty())
            return std::string();
        std::string line = lines.front();
        lines.pop_front();
        return line;
    });
    // Names the hosts file answers: no resolver traffic leaves the machine.
    Doc().m_nameLookupQueue = {"localhost", "ip6-localhost"};
    Doc().m_addrLookupQueue = {"127.0.0.1"};
    // Taken before the tick, so that only events logged from here on are searched for traps.
    const size_t nEvents = Doc().m_eventList.size();
    const long nTicks = m_pView->GetTickCount();
    // Called directly, so exactly one run takes place and its effects can be counted without
    // waiting.
    m_pView->OnTimer();
    EXPECT_EQ(m_pView->GetTickCount(), nTicks + 1);
    EXPECT_EQ(m_pView->GetEngineInterval(), CMapListView::kNextDelayMs);
    EXPECT_TRUE(m_pView->IsEngineArmed());
    EXPECT_TRUE(lines.empty());
    // The tick logs its own events; the traps are logged after them, in order.
    std::vector<std::pair<std::string, std::string>> traps;
    for (size_t i = nEvents; i < Doc().m_eventList.size(); ++i)
        if (Doc().m_eventList[i]->m_nType == 3) // trap events
            traps.emplace_back(Doc().m_eventList[i]->m_strNode, Doc().m_eventList[i]->m_strText);
    EXPECT_EQ(traps, (std::vector<std::pair<std::string, std::string>>{
                         {"pc", "sysUpTime.0=Timeticks: (5) 0:00:00.05"},
                         {"10.9.9.9", "snmpTrapOID.0=coldStart"}}));
    // One lookup of each kind per run.
    EXPECT_EQ(Doc().m_nameLookupQueue, std::deque<std::string>{"ip6-localhost"});
    // One name and one address are under way. No events have been pumped since the tick, so
    // neither reply has been handled.
    EXPECT_EQ(m_pView->GetLookups().GetPendingCount(), 2);
    EXPECT_TRUE(Doc().m_addrLookupQueue.empty());
    m_pView->StopEngine();
    // Real ticks follow 200 ms apart.
    m_pView->SetTrapLineSource({});
    // Starts the real timer after the lines are used up. Of the three ticks expected below, one is
    // the direct call above, so at least two must come from the timer within a second.
    m_pView->OnInitialUpdate();
    PumpEvents(1000);
    EXPECT_GE(m_pView->GetTickCount(), nTicks + 3);
    m_pView->StopEngine();
}

TEST_F(MapCanvas, LookupRepliesSkipLoopbackAndFailedAnswers) {
    // Nodes named by their address with the unknown symbol take the name a reverse lookup
    // finds, except for loopback and 0.x addresses.
    for (const char* address : {"192.168.1.3", "127.0.0.1", "0.1.2.3", "10.0.0.1"})
        ASSERT_TRUE(Doc().AddSymbol("NODE", address, 0, 0, "QUESTION", address));
    QHostInfo failed;
    failed.setError(QHostInfo::HostNotFound);
    // The failed reply carries a usable name and address on purpose, so that the error alone can
    // be the reason for ignoring it.
    failed.setHostName("never");
    failed.setAddresses({QHostAddress("10.0.0.1")});
    m_pView->GetLookups().OnAddressReply(failed);
    EXPECT_NE(Doc().FindObject("10.0.0.1"), nullptr) << "a failed reply is ignored";

    QHostInfo reply;
    reply.setHostName("real-name");
    // One reply with three addresses: each is judged by itself, and the two that are skipped do
    // not keep the third from being used.
    reply.setAddresses(
        {QHostAddress("127.0.0.1"), QHostAddress("0.1.2.3"), QHostAddress("192.168.1.3")});
    m_pView->GetLookups().OnAddressReply(reply);
    EXPECT_NE(Doc().FindObject("real-name"), nullptr);
    // The node was renamed and not copied, so the old name is gone.
    EXPECT_EQ(Doc().FindObject("192.168.1.3"), nullptr);
    EXPECT_NE(Doc().FindObject("127.0.0.1"), nullptr);
    EXPECT_NE(Doc().FindObject("0.1.2.3"), nullptr);

    // A host-name reply gives the first address that is not loopback.
    CNodeNetwork* pPc = Doc().FindObject("pc");
    pPc->m_nAddrMode = 2;
    QHostInfo forward;
    forward.setHostName("pc");
    forward.setAddresses({QHostAddress("127.0.0.1"), QHostAddress("192.168.1.7")});
    m_pView->GetLookups().OnNameReply(forward);
    EXPECT_EQ(pPc->m_strAddress, "192.168.1.7");
    QHostInfo loopOnly;
    loopOnly.setHostName("pc");
    // With nothing but loopback in the reply, the address found before is kept.
    loopOnly.setAddresses({QHostAddress("127.0.0.2")});
    m_pView->GetLookups().OnNameReply(loopOnly);
    EXPECT_EQ(pPc->m_strAddress, "192.168.1.7");
}

TEST_F(MapCanvas, LinesAreConnectedAndDisconnectedByPickingTwoEnds) {
    std::vector<std::string> asked;
    // Stands in for the interface dialog and records which object it was opened for, which shows
    // the order of the two ends.
    m_pView->SetLineDialogRunner([&asked](CIfIndexSelect& dlg) {
        asked.push_back(dlg.m_strNodeName);
        dlg.m_nWidth = 2;
        dlg.m_strIfIndex = "ANY";
        return IDOK;
    });
    // Gives the width of the line with these ends in this order, or -1 when there is none. A width
    // of 0 is a valid answer, as the loaded line has it.
    auto hasLine = [this](const char* a, const char* ia, const char* b, const char* ib) {
        for (const auto& p : Doc().m_lineList)
            if (p->m_strObject1 == a && p->m_strInterface1 == ia && p->m_strObject2 == b &&
                p->m_strInterface2 == ib)
                return p->m_nWidth;
        return -1;
    };
    // The tree's line group, as the user sees it.
    auto treeLines = [this] {
        // Finds the group by its caption, and gives -1 when the tree has no such group.
        QTreeWidget* pTree = m_app->GetMainFrame()->GetTreeView()->Tree();
        for (int i = 0; i < pTree->topLevelItemCount(); ++i)
            if (pTree->topLevelItem(i)->text(0) == QStringLiteral("ﾗｲﾝ"))
                return pTree->topLevelItem(i)->childCount();
        return -1;
    };
    const int nTreeLines = treeLines();
    Doc().SetModifiedFlag(false);
    // WAN to a NODE without interfaces: both ends "ANY".
    m_pView->SelectMapObject("wan1", false);
    // The selected object is the first end; the command then waits for a click that names the
    // second.
    m_pView->OnCommand(ID_CONNECT_LINE);
    EXPECT_TRUE(m_pView->IsLinePickPending());
    Mouse(QEvent::MouseButtonPress, Centre("core"), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Centre("core"), Qt::LeftButton);
    EXPECT_FALSE(m_pView->IsLinePickPending());
    EXPECT_EQ(asked, (std::vector<std::string>{"wan1", "core"}));
    EXPECT_EQ(hasLine("wan1", "ANY", "core", "ANY"), 2);
    // The map asks to be saved, and the tree shows the new line at once.
    EXPECT_TRUE(Doc().IsModified());
    // Counted against the number taken at the start, because the loaded map already brings a line
    // of its own.
    EXPECT_EQ(treeLines(), nTreeLines + 1);

    // A click on the first object itself draws nothing; a right click cancels.
    const size_t nLines = Doc().m_lineList.size();
    m_pView->SelectMapObject("pc", false);
    m_pView->OnCommand(ID_CONNECT_LINE);
    Mouse(QEvent::MouseButtonPress, Centre("pc"), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Centre("pc"), Qt::LeftButton);
    EXPECT_EQ(Doc().m_lineList.size(), nLines);
    m_pView->OnCommand(ID_CONNECT_LINE);
    // The right press lands on another object, one that a left click would have taken as the
    // second end.
    Mouse(QEvent::MouseButtonPress, Centre("sub1"), Qt::RightButton);
    EXPECT_FALSE(m_pView->IsLinePickPending());
    EXPECT_EQ(Doc().m_lineList.size(), nLines);

    // Disconnect asks no dialog; the document confirms the deletion.
    SetVirelMessageBoxAnswer([](const QString&, unsigned, const QString&) { return IDYES; });
    // Emptied so that a dialog opened by the disconnect command would be noticed.
    asked.clear();
    m_pView->SelectMapObject("core", false);
    m_pView->OnCommand(ID_DISCONNECT_LINE);
    Mouse(QEvent::MouseButtonPress, Centre("pc"), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Centre("pc"), Qt::LeftButton);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(hasLine("core", "ANY", "pc", "ANY"), -1);
    EXPECT_EQ(hasLine("wan1", "ANY", "core", "ANY"), 2);
    // One line was added and one deleted, so the tree is back at its first count.
    EXPECT_EQ(treeLines(), nTreeLines);
}

TEST_F(MapCanvas, GridAlignRoundsDownAndMovesOnWhenThePlaceIsTaken) {
    // Both nodes are placed so that rounding down gives a spot they cannot keep: (20, 20) leads to
    // (0, 0), and (100, 30) to (64, 0).
    ASSERT_TRUE(Doc().AddNode("a", 20, 20, "PC", "{\n}"));
    ASSERT_TRUE(Doc().AddNode("b", 100, 30, "PC", "{\n}"));
    Doc().UpdateAllViews(CDocView::HINT_ALL);
    Doc().SetModifiedFlag(false);
    m_pView->SetGridDialogRunner([](CGridSetupDlg& dlg) {
        dlg.m_strGrid = "64";
        dlg.m_bExcludeRing = true;
        return IDOK;
    });
    m_pView->OnCommand(ID_GRID_ALIGN);
    auto pos = [this](const char* name) {
        const CNodeNetwork* p = Doc().FindObject(name);
        return QPoint(p->m_x, p->m_y);
    };
    // The corner (0, 0) is not used, so a goes one step to the right. It is placed before b, which
    // therefore finds (64, 0) taken and moves on to (128, 0).
    EXPECT_EQ(pos("a"), QPoint(64, 0));
    EXPECT_EQ(pos("b"), QPoint(128, 0)) << "(64, 0) is taken by a";
    EXPECT_EQ(pos("core"), QPoint(64, 64));
    // 600 rounds down to 9 x 64 = 576 and 200 to 3 x 64 = 192.
    EXPECT_EQ(pos("sub1"), QPoint(576, 192));
    const auto& taps = Doc().FindObject("lan1")->m_interfaces;
    EXPECT_EQ(QPoint(taps[0]->m_x, taps[0]->m_y), QPoint(64, 256)) << "bus taps snap";
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(m_pView->GetItems()[ItemOf("core")].x, 64) << "rebuilt";

    // Cancel changes nothing.
    m_pView->SetGridDialogRunner([](CGridSetupDlg&) { return IDCANCEL; });
    // Off the grid on purpose: an alignment despite the cancel would bring core back to (64, 64).
    Doc().MoveObject("core", 70, 70);
    m_pView->OnCommand(ID_GRID_ALIGN);
    EXPECT_EQ(pos("core"), QPoint(70, 70));
}

TEST_F(MapCanvas, BackgroundBitmapIsZoomedAndAMissingFileIsForgotten) {
    QImage bitmap(200, 100, QImage::Format_RGB888);
    bitmap.fill(QColor(10, 200, 30));
    const std::string path = Program("back.bmp");
    ASSERT_TRUE(bitmap.save(QString::fromStdString(path), "BMP"));
    Doc().m_strBackground = path;
    Doc().m_nBackgroundScale = 2;
    QImage image = m_pView->RenderImage();
    // The bitmap covers 400 x 200 at scale 2. The three points lie 5 pixels inside or outside its
    // right and lower edges.
    EXPECT_EQ(QColor(image.pixel(395, 195)), QColor(10, 200, 30));
    EXPECT_EQ(QColor(image.pixel(405, 195)), QColor(0, 128, 255)) << "beyond 200 x 2";
    EXPECT_EQ(QColor(image.pixel(395, 205)), QColor(0, 128, 255)) << "beyond 100 x 2";

    // Another bitmap chosen: the canvas loads it instead of the one it holds.
    QImage other(50, 50, QImage::Format_RGB888);
    other.fill(QColor(200, 10, 10));
    ASSERT_TRUE(other.save(QString::fromStdString(Program("other.bmp")), "BMP"));
    // Only the path and the scale change and no hint is sent, so the canvas has to notice the new
    // path while it paints.
    Doc().m_strBackground = Program("other.bmp");
    Doc().m_nBackgroundScale = 1;
    image = m_pView->RenderImage();
    EXPECT_EQ(QColor(image.pixel(45, 45)), QColor(200, 10, 10));
    EXPECT_EQ(QColor(image.pixel(55, 45)), QColor(0, 128, 255));

    // A path that does not load paints no bitmap and is emptied, without marking the map.
    Doc().SetModifiedFlag(false);
    Doc().m_strBackground = Program("missing.bmp");
    // A new view has no bitmap from earlier paintings, so it must try the path itself.
    CMapListView second(Doc());
    second.resize(600, 400);
    image = second.RenderImage();
    EXPECT_EQ(QColor(image.pixel(50, 50)), QColor(0, 128, 255));
    EXPECT_EQ(Doc().m_strBackground, "");
    // The painting changed the document's path, but looking at a map must not lead to a question
    // about saving it.
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(MapCanvas, InfoTipFillsTheMacAddressOnceFromTheArpTable) {
    Doc().GetArpTable().Learn("10.0.0.5", "00:11:22:33:44:55");
    Doc().FindObject("pc")->m_nAlarmCount = 2;
    // Building the tip looks up the node's address in the ARP table and also stores the MAC
    // address in the node, as the next check shows.
    EXPECT_EQ(m_pView->GetInfoTip(ItemOf("pc")),
              "IP=10.0.0.5\nMAC=00:11:22:33:44:55\nNIC=" +
                  Doc().GetArpTable().GetVendor("00:11:22:33:44:55") + "\n通知=2");
    EXPECT_EQ(Doc().FindObject("pc")->m_strMacAddr, "00:11:22:33:44:55");
    // The table now has another address for the same node. The tip takes the stored one, so the
    // table is asked only while none is stored.
    Doc().GetArpTable().Learn("10.0.0.5", "66:77:88:99:AA:BB");
    EXPECT_NE(m_pView->GetInfoTip(ItemOf("pc")).find("MAC=00:11:22:33:44:55"), std::string::npos)
        << "the stored address is kept";
    // -1 is what a hit test gives where there is no item, so it has to be accepted as an index.
    EXPECT_EQ(m_pView->GetInfoTip(-1), "");
    // The extent markers come after the objects, so the last item is one of them.
    EXPECT_EQ(m_pView->GetInfoTip(static_cast<int>(m_pView->GetItems().size()) - 1), "")
        << "a marker names no object";
}

namespace {
// Lists the entries of the top level only, without separators; a # after the text marks a disabled
// one.
std::vector<std::string> MenuTexts(QMenu* pMenu) {
    std::vector<std::string> out;
    for (QAction* pAction : pMenu->actions())
        if (!pAction->isSeparator())
            out.push_back(pAction->text().toStdString() + (pAction->isEnabled() ? "" : "#"));
    return out;
}
} // namespace

TEST_F(MapCanvas, ContextMenusFollowTheItemKindAndTheLock) {
    auto menu = [this](const QPoint& pt) {
        // The caller owns the menu, and null means that no menu is shown at this point.
        return std::unique_ptr<QMenu>(m_pView->CreateContextMenu(pt));
    };
    // The node screens as the program installs them; an item nothing runs is grey.
    m_app->SetCanvasRunner(ID_NODE_PROPERTIES, [](CMapListView&, const std::string&) {});
    m_app->SetCanvasRunner(ID_NODE_STATE, [](CMapListView&, const std::string&) {});
    auto pMap = menu(QPoint(250, 220));
    ASSERT_NE(pMap, nullptr);
    // The entry is expected grey or not depending on whether a discovery command is installed, so
    // the test holds in both cases.
    const std::string discovery =
        m_pView->HasCommand(ID_DISCOVERY) ? "自動発見(&D)" : "自動発見(&D)#";
    EXPECT_EQ(MenuTexts(pMap.get()),
              (std::vector<std::string>{"新設(&N)", "MAPプロパティ", discovery, "編集(&E)"}));
    // Opening the menu sets the anchor in map coordinates, so a paste chosen from it lands where
    // the click was.
    EXPECT_EQ(m_pView->GetAnchor(), QPoint(250, 220) + m_pView->GetOrigin());
    auto pFirstTap = menu(QPoint(116, 316));
    ASSERT_NE(pFirstTap, nullptr);
    EXPECT_EQ(MenuTexts(pFirstTap.get()).front(), "プロパティ(&P)");
    auto pOtherTap = menu(QPoint(216, 316));
    EXPECT_EQ(MenuTexts(pOtherTap.get()).front(), "プロパティ(&P)#") << "only the first tap";
    // The temporary menu lives until the end of the whole expression, long enough for its texts to
    // be read.
    EXPECT_EQ(MenuTexts(menu(Centre("wan1")).get()).size(), 3u);
    EXPECT_EQ(MenuTexts(menu(Centre("sub1")).get()).front(), "プロパティ(&P)");
    auto pNode = menu(Centre("pc"));
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(MenuTexts(pNode.get()).front(), "プロパティ(&P)");
    EXPECT_EQ(m_pView->GetAnchor(), QPoint(316, 116));

    Doc().m_bNoEdit = 1;
    // On a locked map the background, the taps and the WAN give no menu at all; a node keeps one
    // that only looks and connects.
    EXPECT_EQ(menu(QPoint(250, 220)), nullptr);
    EXPECT_EQ(menu(QPoint(116, 316)), nullptr);
    EXPECT_EQ(menu(Centre("wan1")), nullptr);
    // A right click selects the item first; the ping command needs a selection and a tool.
    m_pView->SetItemSelected(ItemOf("pc"), true);
    m_app->SetCanvasRunner(ID_PING, [](CMapListView&, const std::string&) {});
    auto pLocked = menu(Centre("pc"));
    ASSERT_NE(pLocked, nullptr);
    EXPECT_EQ(MenuTexts(pLocked.get()),
              (std::vector<std::string>{"状態表示(&S)", "PING(&P)", "接続ツール(&N)"}));
}
