/*
 * Loads one small network map into a document, applies edits such as adding, moving, renaming and
 * deleting objects, lines and taps, and compares the whole result with expected text. Summary
 * turns the document into that text, so a side effect on an object or line that an operation
 * should leave alone shows up as well. The fixture gives each test a temporary folder and an event
 * sink, and Load builds the starting map and clears the modified flag. The later tests cover what
 * the text cannot show: view updates, tap layout, lookups by name, id or address, and the question
 * asked before a delete.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "common/charset/Charset.h"
#include "manager/model/CDocView.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CMapDocHost.h"
#include "manager/model/CVIRELDoc.h"
#include "platform/ProgramFolder.h"
#include "platform/UserProfile.h"
#include "tests/support/TestPaths.h"

namespace {

// The map everything starts from: two nodes, a BUS with three taps, a RING with one, a WAN.
const char* kBaseMap = "NODE n1 100 100 PC\n{\nIPADDR 10.0.0.1\n"
                       "INTERFACE  ifOperStatus.1 1:2 ifAdminStatus.1 1:2 10.0.0.1 HIGH\n}\n"
                       "NODE n2 200 100 PC\n{\nIPADDR 10.0.0.2\n}\n"
                       "BUS bus 192.168.0.0\n{\nTAP  t1 100 300\nTAP  t2 164 300\n"
                       "TAP  t3 228 300\n}\n"
                       "RING ring x\n{\nTAP  r1 400 400\n}\n"
                       "WAN wan 500 100 CLOUD far\n"
                       "LINE n1 ifOperStatus.1 n2 ANY 0 0\n"
                       "LINE n1 ANY bus t1 0 0\n"
                       "LINE bus t2 n2 ANY 2 0\n"
                       "LINE ring r1 wan ANY 0 0\n";

// Objects come out in the key order of m_objectMap and lines in list order, so the expected
// strings must follow the same orders. For example a node renamed from n2 to core moves ahead of
// n1 in the text. Only BUS and RING print their interfaces, as name@x,y; the interfaces of a NODE
// are left out, so a change to them does not show here.
std::string Summary(const CVIRELDoc& doc) {
    std::string s;
    for (const auto& [name, p] : doc.m_objectMap) {
        s +=
            p->m_strKind + " " + name + " " + std::to_string(p->m_x) + "," + std::to_string(p->m_y);
        for (const auto& t : p->m_interfaces) {
            if (p->IsBusRing()) {
                s +=
                    " " + t->m_strKey + "@" + std::to_string(t->m_x) + "," + std::to_string(t->m_y);
            }
        }
        s += "\n";
    }
    for (const auto& l : doc.m_lineList) {
        s += "LINE " + l->m_strObject1 + "(" + l->m_strInterface1 + ")-" + l->m_strObject2 + "(" +
             l->m_strInterface2 + ") " + std::to_string(l->m_nWidth) + " " +
             std::to_string(l->m_nStyle) + "\n";
    }
    return s;
}

// bus and ring stand at 0,0 because their map lines give no position; their taps carry the
// coordinates. Objects and lines are separate strings so that a case can reuse the half its
// operation does not touch.
const char* kBaseObjects = "BUS bus 0,0 t1@100,300 t2@164,300 t3@228,300\n"
                           "NODE n1 100,100\n"
                           "NODE n2 200,100\n"
                           "RING ring 0,0 r1@400,400\n"
                           "WAN wan 500,100\n";
// The two numbers after the ends are width and style, in that order.
const char* kBaseLines = "LINE n1(ifOperStatus.1)-n2(ANY) 0 0\n"
                         "LINE n1(ANY)-bus(t1) 0 0\n"
                         "LINE bus(t2)-n2(ANY) 2 0\n"
                         "LINE ring(r1)-wan(ANY) 0 0\n";

// Both lookup results are used without a check, so the owner and the tap must exist in the
// document. Tests ask for the id at run time because ids are handed out as interfaces are created
// and cannot be written down as constants.
int32_t TapId(CVIRELDoc& doc, const std::string& owner, const std::string& name) {
    return doc.FindObject(owner)->FindInterface(name)->m_nTapId;
}

// Keeps the hints in order of arrival, so one comparison checks both how often the view was told
// and with what value.
class CountingView : public CDocView {
public:
    void OnUpdate(int32_t nHint) override { m_hints.push_back(nHint); }
    std::vector<int32_t> m_hints;
};

// One row of the table: the operation, then the state expected after it. objects and lines are
// joined and compared with Summary. An entry in events that ends in '*' is matched as a prefix,
// for texts that contain a generated id. bModified is the flag expected after the operation alone,
// since Load clears it first.
struct OpCase {
    const char* name;
    std::function<void(CVIRELDoc&)> op;
    std::string objects;
    std::string lines;
    std::vector<std::string> events;
    bool bModified;
};

class MapObjectOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 1 makes setenv replace a value already present in the environment.
        setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
        platform::SetProgramFolder(m_dir.Path());
    }
    // The order matters: the map is read into a fresh document, and the flag is cleared last so
    // that IsModified afterwards reports only what the test did. The map text is converted because
    // ReadMapFile is given CP932 bytes while the source literal is UTF-8. m_sink belongs to the
    // fixture and so outlives the documents created in the test bodies.
    void Load(CVIRELDoc& doc) {
        doc.SetEventSink(&m_sink);
        doc.OnNewDocument();
        doc.ReadMapFile(charset::Utf8ToCp932(kBaseMap), "");
        doc.SetModifiedFlag(false);
    }
    testsupport::TempDir m_dir;
    CHeadlessEventSink m_sink;
};

// Each row runs on its own freshly loaded document, so rows do not depend on each other or on
// their order. Adding objects or lines is expected to leave the modified flag clear and log
// nothing, while moves, renames, deletes and AddTap set it.
TEST_F(MapObjectOpsTest, OperationsTable) {
    const std::string objs = kBaseObjects;
    const std::string lines = kBaseLines;
    // The line rows fix when AddLine updates instead of adding. Between two nodes the pair of
    // names is enough, in either direction, and the existing line keeps its orientation: n2-n1
    // with width 3 turns n1(ifOperStatus.1)-n2(ANY) into n1(ANY)-n2(ANY) 3. With a BUS the tap
    // counts too, so n1 to t3 is a new line beside n1 to t1. In the delete rows the events of the
    // removed lines come before the event of the object or tap itself, and a RING that goes with
    // its last tap gets no event of its own.
    const std::vector<OpCase> cases = {
        {"add node with blank in name, then same name again",
         [](CVIRELDoc& d) {
             // The blank is stored as an underscore, and the position 0,0 is replaced by 64,64.
             // The next row shows that both coordinates must be zero for this, as 0,5 is kept.
             EXPECT_TRUE(d.AddNode("new node", 0, 0, "PC", "{\n}"));
             // Refused because the name is compared in its stored form, which the first call has
             // already taken.
             EXPECT_FALSE(d.AddNode("new_node", 5, 5, "PC", "{\n}"));
             // Names are unique across all kinds: a WAN cannot take the name of a NODE, nor a BUS
             // that of a RING.
             EXPECT_FALSE(d.AddSymbol("WAN", "n1", 1, 1, "CLOUD", ""));
             EXPECT_FALSE(d.AddBusRing("BUS", "ring", "", "{\nTAP  a 1 1\n}"));
         },
         "BUS bus 0,0 t1@100,300 t2@164,300 t3@228,300\nNODE n1 100,100\nNODE n2 200,100\n"
         "NODE new_node 64,64\nRING ring 0,0 r1@400,400\nWAN wan 500,100\n",
         lines,
         {},
         false},
        {"symbol at (0,5) stays",
         [](CVIRELDoc& d) { EXPECT_TRUE(d.AddSymbol("SUBNET", "s", 0, 5, "SUB", "m.vrm")); },
         "BUS bus 0,0 t1@100,300 t2@164,300 t3@228,300\nNODE n1 100,100\nNODE n2 200,100\n"
         "RING ring 0,0 r1@400,400\nSUBNET s 0,5\nWAN wan 500,100\n",
         lines,
         {},
         false},
        {"second line between two nodes replaces the first one's ends",
         [](CVIRELDoc& d) { d.AddLine("n2", "ANY", "n1", "ANY", 3, 0); },
         objs,
         "LINE n1(ANY)-n2(ANY) 3 0\nLINE n1(ANY)-bus(t1) 0 0\nLINE bus(t2)-n2(ANY) 2 0\n"
         "LINE ring(r1)-wan(ANY) 0 0\n",
         {},
         false},
        {"a line to another tap of the same BUS is added",
         [](CVIRELDoc& d) { d.AddLine("n1", "ANY", "bus", "t3", 0, 0); },
         objs,
         lines + "LINE n1(ANY)-bus(t3) 0 0\n",
         {},
         false},
        {"a reversed line to the same tap updates it; styled lines get width 1",
         [](CVIRELDoc& d) { d.AddLine("bus", "t1", "n1", "ifOperStatus.1", 5, 2); },
         objs,
         "LINE n1(ifOperStatus.1)-n2(ANY) 0 0\nLINE n1(ifOperStatus.1)-bus(t1) 1 2\n"
         "LINE bus(t2)-n2(ANY) 2 0\nLINE ring(r1)-wan(ANY) 0 0\n",
         {},
         false},
        {"move an object; a missing one is nothing",
         [](CVIRELDoc& d) {
             // The move of wan is what sets the modified flag in this row; the call for ghost
             // finds no object and adds none.
             d.MoveObject("wan", 7, 8);
             d.MoveObject("ghost", 1, 1);
         },
         "BUS bus 0,0 t1@100,300 t2@164,300 t3@228,300\nNODE n1 100,100\nNODE n2 200,100\n"
         "RING ring 0,0 r1@400,400\nWAN wan 7,8\n",
         lines,
         {},
         true},
        {"add a tap after t1",
         [](CVIRELDoc& d) {
             // The new tap goes into the list directly behind the given one, offset by 32 in both
             // directions: t1 at 100,300 gives 132,332.
             int32_t id = TapId(d, "bus", "t1");
             d.AddTap(id);
             // The new tap is named by its own id.
             const auto& taps = d.FindObject("bus")->m_interfaces;
             EXPECT_EQ(taps[1]->m_strKey, std::to_string(taps[1]->m_nTapId));
             // The generated name differs with the id, so it is replaced by a fixed one before
             // Summary is compared. The event keeps its own text and is therefore matched by
             // prefix.
             taps[1]->m_strKey = "NEW";
         },
         "BUS bus 0,0 t1@100,300 NEW@132,332 t2@164,300 t3@228,300\nNODE n1 100,100\n"
         "NODE n2 200,100\nRING ring 0,0 r1@400,400\nWAN wan 500,100\n",
         lines,
         {"TAP追加=*"},
         true},
        {"move and snap taps",
         [](CVIRELDoc& d) {
             // With a grid of 20, x goes from 171 down to 160 and y from -13 to 0, not to -20.
             d.MoveTap(TapId(d, "bus", "t2"), 171, -13);
             d.SnapTapToGrid(TapId(d, "bus", "t2"), 20, true);
             // 411 is no multiple of 20, so a snap applied to the RING would be visible in the
             // result.
             d.MoveTap(TapId(d, "ring", "r1"), 411, 411);
             d.SnapTapToGrid(TapId(d, "ring", "r1"), 20, true); // kept: it is a RING
         },
         "BUS bus 0,0 t1@100,300 t2@160,0 t3@228,300\nNODE n1 100,100\nNODE n2 200,100\n"
         "RING ring 0,0 r1@411,411\nWAN wan 500,100\n",
         lines,
         {},
         true},
        {"rename renames the line ends in both directions",
         [](CVIRELDoc& d) { d.RenameObject("n2", "core"); },
         "BUS bus 0,0 t1@100,300 t2@164,300 t3@228,300\nNODE core 200,100\nNODE n1 100,100\n"
         "RING ring 0,0 r1@400,400\nWAN wan 500,100\n",
         "LINE n1(ifOperStatus.1)-core(ANY) 0 0\nLINE n1(ANY)-bus(t1) 0 0\n"
         "LINE bus(t2)-core(ANY) 2 0\nLINE ring(r1)-wan(ANY) 0 0\n",
         {"名前変更 古い名前=n2"},
         true},
        {"delete a node with its lines",
         [](CVIRELDoc& d) { d.DeleteMapObject("n1"); },
         "BUS bus 0,0 t1@100,300 t2@164,300 t3@228,300\nNODE n2 200,100\n"
         "RING ring 0,0 r1@400,400\nWAN wan 500,100\n",
         "LINE bus(t2)-n2(ANY) 2 0\nLINE ring(r1)-wan(ANY) 0 0\n",
         {"ライン削除=n1(ifOperStatus.1)-n2(ANY)", "ライン削除=n1(ANY)-bus(t1)", "n1削除"},
         true},
        {"delete a tap with its lines",
         [](CVIRELDoc& d) { d.DeleteTap(TapId(d, "bus", "t2")); },
         "BUS bus 0,0 t1@100,300 t3@228,300\nNODE n1 100,100\nNODE n2 200,100\n"
         "RING ring 0,0 r1@400,400\nWAN wan 500,100\n",
         "LINE n1(ifOperStatus.1)-n2(ANY) 0 0\nLINE n1(ANY)-bus(t1) 0 0\n"
         "LINE ring(r1)-wan(ANY) 0 0\n",
         {"ライン削除=bus(t2)-n2(ANY)", "TAP削除=t2"},
         true},
        {"deleting the last tap of a RING removes the RING",
         [](CVIRELDoc& d) { d.DeleteTap(TapId(d, "ring", "r1")); },
         "BUS bus 0,0 t1@100,300 t2@164,300 t3@228,300\nNODE n1 100,100\nNODE n2 200,100\n"
         "WAN wan 500,100\n",
         "LINE n1(ifOperStatus.1)-n2(ANY) 0 0\nLINE n1(ANY)-bus(t1) 0 0\n"
         "LINE bus(t2)-n2(ANY) 2 0\n",
         {"ライン削除=ring(r1)-wan(ANY)", "TAP削除=r1"},
         true},
        {"unknown names and tap ids change nothing",
         [](CVIRELDoc& d) {
             // The negative ids belong to no tap. None of these calls may log an event or set the
             // modified flag, which the row checks through its empty event list and false flag.
             d.DeleteMapObject("ghost");
             d.DeleteTap(-5);
             d.AddTap(-5);
             d.MoveTap(-5, 1, 1);
             EXPECT_FALSE(d.ModifyBusRing("ghost", "g2", true, ""));
             // Here the object exists but the new name belongs to another one, so the whole change
             // is refused; the same holds for wan and n1 below.
             EXPECT_FALSE(d.ModifyBusRing("bus", "ring", true, ""));
             EXPECT_FALSE(d.ModifySymbol("ghost", "g", "", ""));
             EXPECT_FALSE(d.ModifySymbol("wan", "n1", "", ""));
         },
         objs,
         lines,
         {},
         false},
        {"modify a symbol: rename, icon and address",
         [](CVIRELDoc& d) { EXPECT_TRUE(d.ModifySymbol("wan", "wan2", "GLOBE", "near")); },
         "BUS bus 0,0 t1@100,300 t2@164,300 t3@228,300\nNODE n1 100,100\nNODE n2 200,100\n"
         "RING ring 0,0 r1@400,400\nWAN wan2 500,100\n",
         "LINE n1(ifOperStatus.1)-n2(ANY) 0 0\nLINE n1(ANY)-bus(t1) 0 0\n"
         "LINE bus(t2)-n2(ANY) 2 0\nLINE ring(r1)-wan2(ANY) 0 0\n",
         {"名前変更 古い名前=wan"},
         true},
    };
    for (const OpCase& c : cases) {
        // Adds the name of the row to each failure message inside the loop, as the checks are
        // shared by all rows.
        SCOPED_TRACE(c.name);
        CVIRELDoc doc;
        Load(doc);
        // Proves the starting state before the operation runs. ASSERT leaves the test function, so
        // a broken loader ends the table here instead of failing every row.
        ASSERT_EQ(Summary(doc), objs + lines);
        c.op(doc);
        EXPECT_EQ(Summary(doc), c.objects + c.lines);
        std::vector<std::string> texts;
        for (const auto& e : doc.m_eventList) {
            EXPECT_EQ(e->m_nLevel, 0);
            EXPECT_EQ(e->m_nType, 1);
            texts.push_back(e->m_strText);
        }
        // Must stop on a mismatch, because the loop below indexes c.events with positions taken
        // from texts.
        ASSERT_EQ(texts.size(), c.events.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            // For "TAP追加=*" everything before the star is compared and the rest of the event text
            // is ignored. back() needs a non-empty string, so an expected event must never be
            // empty.
            if (c.events[i].back() == '*') {
                EXPECT_EQ(texts[i].substr(0, c.events[i].size() - 1),
                          c.events[i].substr(0, c.events[i].size() - 1));
            } else {
                EXPECT_EQ(texts[i], c.events[i]);
            }
        }
        EXPECT_EQ(doc.IsModified(), c.bModified);
        // Detaches the sink while the document still exists; the next row attaches it again
        // through Load.
        doc.SetEventSink(nullptr);
    }
}

// Checks which object name an event is filed under, which the table leaves out, and how often the
// views are told.
TEST_F(MapObjectOpsTest, EventNodesOfTheOperations) {
    CVIRELDoc doc;
    Load(doc);
    CountingView view;
    doc.AddView(&view);
    doc.RenameObject("n2", "core");
    // bus(t2) has one line, so this logs two events, the line and then the tap. With the rename
    // before it that makes the three expected below.
    doc.DeleteTap(TapId(doc, "bus", "t2"));
    ASSERT_EQ(doc.m_eventList.size(), 3u);
    EXPECT_EQ(doc.m_eventList[0]->m_strNode, "core"); // the new name
    EXPECT_EQ(doc.m_eventList[1]->m_strNode, "bus");  // lines at (object, tap)
    EXPECT_EQ(doc.m_eventList[2]->m_strNode, "bus");
    // Both operations together send a single update, with hint 0.
    EXPECT_EQ(view.m_hints, std::vector<int32_t>{0});
    // The view is declared after the document and so is destroyed first; it has to be taken out
    // before that happens.
    doc.RemoveView(&view);
    doc.SetEventSink(nullptr);
}

// Passing true to ModifyBusRing rearranges the taps, starting from the position of the first one.
// The starting positions are deliberately useless, with taps lying on top of each other, so the
// expected ones can only come from the layout.
TEST_F(MapObjectOpsTest, BusAndRingLayout) {
    CVIRELDoc doc;
    doc.OnNewDocument();
    std::string block = "{\n";
    for (int i = 0; i < 12; ++i) {
        block += "TAP  b" + std::to_string(i) + " 10 20\n";
    }
    block += "}";
    ASSERT_TRUE(doc.AddBusRing("BUS", "b", "", block));
    // Keeping the own name is allowed: the check for a taken name does not count the object being
    // modified.
    ASSERT_TRUE(doc.ModifyBusRing("b", "b", true, "net"));
    const auto& taps = doc.FindObject("b")->m_interfaces;
    for (int i = 0; i < 10; ++i) {
        // Ten taps fill a row at steps of 64, so tap 3 stands at 10 + 192 = 202 and tap 9 at 586.
        EXPECT_EQ(taps[i]->m_x, 10 + 64 * i) << i;
        EXPECT_EQ(taps[i]->m_y, 20) << i;
    }
    // The next row walks back from under tap 9.
    EXPECT_EQ(taps[10]->m_x, 10 + 64 * 9);
    // A new row lies 96 lower, 20 + 96 = 116. It starts at the column where the last one ended, so
    // taps 9 and 10 are direct neighbours.
    EXPECT_EQ(taps[10]->m_y, 116);
    EXPECT_EQ(taps[11]->m_x, 10 + 64 * 8);
    EXPECT_EQ(taps[11]->m_y, 116);
    EXPECT_EQ(doc.FindObject("b")->m_strAddress, "net");
    EXPECT_TRUE(doc.IsModified());

    ASSERT_TRUE(doc.AddBusRing("RING", "r", "",
                               "{\nTAP  a 100 100\nTAP  b 1 1\nTAP  c 1 1\n"
                               "TAP  d 1 1\n}"));
    // Renames and rearranges in one call, so the RING has to be fetched under r2 afterwards.
    ASSERT_TRUE(doc.ModifyBusRing("r", "r2", true, ""));
    const auto& ring = doc.FindObject("r2")->m_interfaces;
    // r = 4 * 64 / 2pi = 40.74; centre (140, 100).
    const std::pair<int, int> expected[] = {{100, 100}, {140, 59}, {180, 100}, {140, 140}};
    for (int i = 0; i < 4; ++i) {
        // The radius is not a whole number, so one unit of rounding is accepted either way. The
        // first tap is the anchor of the circle and is checked exactly below.
        EXPECT_NEAR(ring[i]->m_x, expected[i].first, 1) << i;
        EXPECT_NEAR(ring[i]->m_y, expected[i].second, 1) << i;
    }
    EXPECT_EQ(ring[0]->m_x, 100);
}

// Each lookup has its own answer for a name or id that does not exist, and callers can rely on it
// instead of testing for the object first.
TEST_F(MapObjectOpsTest, Lookups) {
    CVIRELDoc doc;
    Load(doc);
    EXPECT_EQ(doc.GetObjectKind("bus"), "BUS");
    EXPECT_EQ(doc.GetObjectKind("ghost"), "");
    EXPECT_EQ(doc.GetObjectIcon("wan"), "CLOUD");
    EXPECT_TRUE(doc.IsBusRing("ring"));
    EXPECT_FALSE(doc.IsBusRing("n1"));
    EXPECT_EQ(doc.GetTapCount("bus"), 3);
    EXPECT_EQ(doc.GetTapCount("ghost"), 0);
    int32_t t3 = TapId(doc, "bus", "t3");
    EXPECT_EQ(doc.GetTapOwner(t3), "bus");
    EXPECT_EQ(doc.GetTapName(t3), "t3");
    EXPECT_EQ(doc.GetTapOwner(-1), "");
    EXPECT_EQ(doc.GetEndPosition("bus", "t2"), (tagPoint{164, 300}));
    // A known object with an unknown tap gives 0,0, while an unknown object gives 10000,10000, so
    // the two failures can be told apart.
    EXPECT_EQ(doc.GetEndPosition("bus", "nope"), (tagPoint{0, 0}));
    EXPECT_EQ(doc.GetEndPosition("n1", "ANY"), (tagPoint{100, 100}));
    EXPECT_EQ(doc.GetEndPosition("ghost", "ANY"), (tagPoint{10000, 10000}));
    // Asks whether another object shares the position; the object itself does not count. It turns
    // true once n2 is moved onto n1.
    EXPECT_FALSE(doc.IsPositionUsed("n1"));
    doc.MoveObject("n2", 100, 100);
    EXPECT_TRUE(doc.IsPositionUsed("n1"));

    // The pointer leads to the object inside the document, so the states set through it below are
    // what the lookups see.
    CNodeNetwork* n1 = doc.FindObject("n1");
    EXPECT_EQ(doc.GetObjectState("n1"), -1);
    // Alarms show as 9 only while the node has no state of its own: -1 with one alarm gives 9, but
    // once the state is 4 the same alarm no longer matters.
    n1->m_nAlarmCount = 1;
    EXPECT_EQ(doc.GetObjectState("n1"), 9);
    n1->m_nState = 4;
    EXPECT_EQ(doc.GetObjectState("n1"), 4);
    EXPECT_EQ(doc.GetObjectState("ghost"), 7);
    EXPECT_EQ(doc.GetEndState("n1", "ANY"), 4);
    // An end at ANY takes the state of the node, an end at an interface takes that of the
    // interface. An unknown interface and a tap of a BUS both give 8, an unknown object 7.
    n1->m_interfaces[0]->m_state.m_nState = 2;
    EXPECT_EQ(doc.GetEndState("n1", "ifOperStatus.1"), 2);
    EXPECT_EQ(doc.GetEndState("n1", "ifOperStatus.9"), 8);
    EXPECT_EQ(doc.GetEndState("bus", "t1"), 8);
    EXPECT_EQ(doc.GetEndState("ghost", "ANY"), 7);
    EXPECT_EQ(CVIRELDoc::GetStateColor(4), 255 | (255 << 16));
    EXPECT_EQ(CVIRELDoc::GetStateColor(0), 192 | (192 << 8) | (192 << 16));
    EXPECT_EQ(CVIRELDoc::GetStateColor(9), (255 << 8) | (255 << 16));
    // -1 means there is no colour for this state; it cannot be confused with a packed colour,
    // which is never negative.
    EXPECT_EQ(CVIRELDoc::GetStateColor(7), -1);
    // Collects the opposite ends of all lines at this end, in list order and whichever side of the
    // line it is on. n2 is the second end of both lines found here.
    EXPECT_EQ(doc.GetPeerText("n2", "ANY"), "n1(ifOperStatus.1),bus(t2)");
    EXPECT_EQ(doc.GetPeerText("n1", "ifOperStatus.1"), "n2(ANY)");
}

// Two nodes may share an address, and then the first in object-map order is found. The test
// changes that order and the addresses step by step, and the lookup must give the current answer
// after each step.
TEST_F(MapObjectOpsTest, AddressLookupsFollowEveryChange) {
    CVIRELDoc doc;
    Load(doc);
    EXPECT_EQ(doc.FindNodeByIP("10.0.0.2")->m_strName, "n2");
    // An address without a node is returned unchanged, so the result can be shown as a name either
    // way.
    EXPECT_EQ(doc.GetNodeNameByIP("10.0.0.9"), "10.0.0.9");
    ASSERT_TRUE(doc.AddNode("a_first", 1, 1, "PC", "{\nIPADDR 10.0.0.2\n}"));
    EXPECT_EQ(doc.GetNodeNameByIP("10.0.0.2"), "a_first"); // object-map order
    // The new name sorts behind n2, so n2 becomes the first node with this address although
    // neither address changed.
    doc.RenameObject("a_first", "z_last");
    EXPECT_EQ(doc.GetNodeNameByIP("10.0.0.2"), "n2");
    doc.DeleteMapObject("n2");
    EXPECT_EQ(doc.GetNodeNameByIP("10.0.0.2"), "z_last");
    // A screen edits the address in place and marks the map modified.
    doc.FindObject("z_last")->m_strAddress = "10.0.0.7";
    // The assignment above goes straight into the object, with no call on the document. This call
    // is what tells the document, so code that edits in place must make it before relying on
    // address lookups.
    doc.SetModifiedFlag();
    EXPECT_EQ(doc.FindNodeByIP("10.0.0.2"), nullptr);
    EXPECT_EQ(doc.GetNodeNameByIP("10.0.0.7"), "z_last");
    // WAN addresses are not node addresses.
    EXPECT_EQ(doc.FindNodeByIP("far"), nullptr);
    doc.SetEventSink(nullptr);
}

TEST_F(MapObjectOpsTest, LinesAddedAfterTheListWasReplacedMatchTheNewList) {
    CVIRELDoc doc;
    doc.OnNewDocument();
    // The ends need not exist as objects: neither a nor b is in this document.
    doc.AddLine("a", "ANY", "b", "ANY", 0, 0);
    doc.DeleteAllLines();
    // A screen may fill the list itself; the next AddLine must see that list, not the old one.
    auto pLine = std::make_unique<CVIRELLine>();
    pLine->m_strObject1 = "a";
    pLine->m_strInterface1 = "ANY";
    pLine->m_strObject2 = "b";
    pLine->m_strInterface2 = "ANY";
    doc.m_lineList.push_back(std::move(pLine));
    // Given in the opposite direction to the stored line. It must update that line, and because a
    // stays the first end, if1 goes to m_strInterface1 and if2 to m_strInterface2.
    doc.AddLine("b", "if2", "a", "if1", 2, 0);
    ASSERT_EQ(doc.m_lineList.size(), 1u);
    EXPECT_EQ(doc.m_lineList[0]->m_strInterface1, "if1");
    EXPECT_EQ(doc.m_lineList[0]->m_strInterface2, "if2");
    EXPECT_EQ(doc.m_lineList[0]->m_nWidth, 2);
}

// Stands in for the user: it gives the preset answer, No unless changed, and records each question
// so a test can also prove that none was asked.
class AnsweringHost : public CMapDocHost {
public:
    bool AskYesNo(const std::string& strText) override {
        m_questions.push_back(strText);
        return m_bAnswer;
    }
    bool m_bAnswer = false;
    std::vector<std::string> m_questions;
};

// Goes through DELMSG absent, 1 and 0 on one document. Changes take effect at the next delete
// without reloading the map.
TEST_F(MapObjectOpsTest, ConfirmDeleteFollowsTheSetup) {
    AnsweringHost host;
    CVIRELDoc doc;
    doc.SetHost(&host);
    Load(doc);
    doc.DeleteMapObject("wan"); // DELMSG absent: no question
    EXPECT_FALSE(doc.ObjectExists("wan"));
    platform::CUserProfile profile("VIREL");
    profile.WriteProfileInt("Setup", "DELMSG", 1);
    doc.DeleteMapObject("n1");
    EXPECT_TRUE(doc.ObjectExists("n1")); // answered No
    // Exactly one entry also proves that deleting wan earlier asked nothing.
    EXPECT_EQ(host.m_questions, std::vector<std::string>{"削除を実施してよろしいですか？"});
    host.m_bAnswer = true;
    doc.DeleteTap(TapId(doc, "bus", "t1"));
    EXPECT_EQ(doc.GetTapCount("bus"), 2);
    profile.WriteProfileInt("Setup", "DELMSG", 0);
    // The host would now refuse, so the deletion of n1 can only succeed if it is not asked; the
    // count of two questions confirms that.
    host.m_bAnswer = false;
    doc.DeleteMapObject("n1");
    EXPECT_FALSE(doc.ObjectExists("n1"));
    EXPECT_EQ(host.m_questions.size(), 2u);
    doc.SetEventSink(nullptr);
}

} // namespace
