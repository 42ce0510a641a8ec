// The map-state pass, the alarm and the node commands: counts, availability and its command,
// automatic acknowledgement, duplicate polling ids, re-poll, pause and deleting one line.
#include <gtest/gtest.h>

#include "manager/model/CDocView.h"
#include "tests/manager/model/EngineTestSupport.h"

using namespace enginetest;

namespace {

constexpr int64_t kStart = 1'700'000'000;

// Nodes whose single polling is in the given state.
void AddNodesInStates(CVIRELDoc& doc, const std::vector<int>& states) {
    // Names follow the position in the list, so {1, 2, 4} gives n0, n1 and n2. The state goes
    // straight into the polling without a poll, and the node's own state is left for
    // UpdateMapState to derive.
    int i = 0;
    for (int s : states) {
        CNodeNetwork& node = AddNode(doc, "n" + std::to_string(i++));
        AddPolling(node, "PING", "HIGH").m_state.m_nState = s;
    }
}

TEST(EngineMapStateTest, CountsAvailabilityAndAlarmByLevel) {
    struct {
        const char* beepLevel;
        int beeps;
    } cases[] = {{"LOW", 1}, {"HIGH", 0}, {"OFF", 0}};
    for (const auto& c : cases) {
        ManualClock clock(kStart);
        TestDoc t;
        t.doc.m_strBeepLevel = c.beepLevel;
        // States 1 and 2 count as normal and 4 as abnormal, so availability is 2 / 3 = 66.67%.
        // State 4 sounds at LOW but not at HIGH.
        AddNodesInStates(t.doc, {1, 2, 4});
        // Not watched: neither counted nor sounding.
        CNodeNetwork& paused = AddNode(t.doc, "z-paused");
        // State 5 would sound at HIGH as well, so the zero beeps expected there also show that the
        // paused node is left out.
        AddPolling(paused, "PING", "HIGH").m_state.m_nState = 5;
        paused.m_bMonitor = 0;

        clock.Advance(5); // the document's first repeat interval is silent
        t.doc.UpdateMapState();
        EXPECT_EQ(t.hooks.m_strStatus, "正常=2 異常=1");
        EXPECT_EQ(t.Events(), std::vector<std::string>{"0|0||ノード稼働率=66.67%"});
        EXPECT_EQ(t.hooks.m_nBeeps, c.beeps) << c.beepLevel;
        EXPECT_EQ(t.doc.FindObject("n1")->m_nState, 2);
        EXPECT_EQ(t.doc.FindObject("n2")->m_nState, 4);

        // At most once per repeat interval.
        clock.Advance(4);
        t.doc.UpdateMapState();
        EXPECT_EQ(t.hooks.m_nBeeps, c.beeps);
        clock.Advance(1);
        t.doc.UpdateMapState();
        EXPECT_EQ(t.hooks.m_nBeeps, 2 * c.beeps);
    }
}

TEST(EngineMapStateTest, AlarmShowsBalloonWhenHiddenAndPlaysTheWave) {
    ManualClock clock(kStart);
    TestDoc t;
    t.doc.m_strBeepLevel = "HIGH";
    t.doc.m_strBeepSound = "alarm.wav";
    t.hooks.m_bHidden = true;
    // Puts the last beep far in the past, so the alarm may sound without moving the clock.
    t.doc.m_tLastBeep = 0;
    t.doc.AlarmBeep(4);
    EXPECT_TRUE(t.hooks.m_waves.empty());
    // The silent call for state 4 must not have used up the interval, since this one comes in the
    // same second and has to sound. With a wave file set, the wave takes the place of the system
    // beep.
    t.doc.AlarmBeep(5);
    ASSERT_EQ(t.hooks.m_waves.size(), 1u);
    EXPECT_NE(t.hooks.m_waves[0].find("alarm.wav"), std::string::npos);
    EXPECT_EQ(t.hooks.m_balloons, std::vector<std::string>{"ORVALE通知|ノード障害検出|10"});
    EXPECT_EQ(t.hooks.m_nBeeps, 0);
}

TEST(EngineMapStateTest, AvailabilityOnlyEveryTwoMinutesAndOnChange) {
    ManualClock clock(kStart);
    TestDoc t;
    AddNodesInStates(t.doc, {0, 0});
    // The line break comes out as two spaces, which keeps the command on one line: state 0 and
    // rate 0.00 give "notify 0  0.00".
    t.doc.m_strMapsCExe = "notify $MAPSTAT\r\n$OPRATE";
    t.doc.UpdateMapState();
    EXPECT_EQ(t.hooks.m_strStatus, "正常=0 異常=0");
    EXPECT_EQ(t.hooks.m_commands, std::vector<std::string>{"notify 0  0.00"});

    t.doc.FindObject("n0")->m_pollings[0]->m_state.m_nState = 5;
    t.doc.FindObject("n1")->m_pollings[0]->m_state.m_nState = 1;
    clock.Advance(119);
    t.doc.UpdateMapState();
    EXPECT_EQ(t.Events().size(), 1u);
    clock.Advance(1);
    // The hook still records the line but reports failure, which adds a level 1 event after the
    // availability event. One of two nodes is normal, hence 50.00%, and $MAPSTAT becomes 5, the
    // higher of the two states.
    t.hooks.m_bStartOk = false;
    t.doc.UpdateMapState();
    EXPECT_EQ(t.Events(), (std::vector<std::string>{
                              "0|0||ノード稼働率=0.00%", "0|0||ノード稼働率=50.00%",
                              "1|0||MAP稼働率変化通知コマンド起動失敗:'notify 5  50.00'"}));
    // The same figure two minutes later is not logged again.
    clock.Advance(120);
    t.doc.UpdateMapState();
    // A second command attempt would fail again and add an event, so the unchanged count also
    // shows that no command was started.
    EXPECT_EQ(t.Events().size(), 3u);
}

TEST(EngineMapStateTest, MapWithoutWatchedNodesWritesOnlyTheStatus) {
    ManualClock clock(kStart);
    TestDoc t;
    AddNode(t.doc, "n").m_bMonitor = 0;
    t.doc.UpdateMapState();
    EXPECT_EQ(t.hooks.m_strStatus, "正常=0 異常=0");
    // With no watched node there is nothing to divide by, so no rate is logged, unlike two watched
    // nodes in state 0, which give 0.00%.
    EXPECT_TRUE(t.Events().empty());
}

TEST(EngineMapStateTest, AutoAckAcknowledgesRecoveredNodeInTheSamePass) {
    ManualClock clock(kStart);
    TestDoc t;
    CNodeNetwork& node = AddNode(t.doc, "n");
    node.m_bAutoAck = 1;
    CPolling& p = AddPolling(node, "PING", "LOW", "echo");
    p.m_state.m_nState = CVIRELState::STATE_REPAIR;
    t.doc.UpdateMapState();
    // The node keeps the state found before the acknowledgement, although its polling is already
    // normal; the next pass brings the node into line.
    EXPECT_EQ(node.m_nState, CVIRELState::STATE_REPAIR);
    EXPECT_EQ(p.m_state.GetState(), CVIRELState::STATE_NORMAL);
    ASSERT_FALSE(t.Events().empty());
    EXPECT_NE(t.Events()[0].find("0|1|n|"), std::string::npos);
    t.doc.UpdateMapState();
    EXPECT_EQ(node.m_nState, CVIRELState::STATE_NORMAL);
}

TEST(EngineMapStateTest, SecondPollingWithTheSameIdGetsAUniqueOne) {
    ManualClock clock(kStart);
    TestDoc t;
    CPolling& a = AddPolling(AddNode(t.doc, "a"), "PING");
    CPolling& b = AddPolling(AddNode(t.doc, "b"), "PING");
    CPolling& c = AddPolling(AddNode(t.doc, "c"), "PING");
    // As a screen does: ids changed in place, the map marked modified.
    a.m_strId = b.m_strId = c.m_strId = "0A1B2C3D";
    t.doc.SetModifiedFlag();
    t.doc.UpdateMapState();
    EXPECT_EQ(a.m_strId, "0A1B2C3D");
    EXPECT_EQ(b.m_strId, "0A1B2C3D-1");
    EXPECT_EQ(c.m_strId, "0A1B2C3D-2");
    t.doc.UpdateMapState();
    EXPECT_EQ(c.m_strId, "0A1B2C3D-2");
    // The suffix is added to the whole id given, not counted up from its ending: -2 becomes -2-1,
    // not -3.
    EXPECT_EQ(t.doc.MakeUniquePollingId("0A1B2C3D-2"), "0A1B2C3D-2-1");
}

TEST(EngineMapStateTest, PauseAndRePoll) {
    for (int keepStates : {0, 1}) {
        ManualClock clock(kStart);
        TestDoc t;
        t.hooks.m_nNoUnknownRePoll = keepStates;
        CNodeNetwork& node = AddNode(t.doc, "n");
        CPolling& p = AddPolling(node, "PING");
        CInterface& iface = AddInterface(node, "ifOperStatus.1", "NONE", "HIGH");
        p.m_state.m_nState = 4;
        p.m_tLastPoll = kStart;
        iface.m_state.m_nState = 5;
        iface.m_tLastPoll = kStart;

        // RePoll clears the last-poll times in both cases; the hook's setting decides whether the
        // old states stay or fall back to 0.
        t.doc.RePoll("n");
        EXPECT_EQ(p.m_tLastPoll, 0);
        EXPECT_EQ(iface.m_tLastPoll, 0);
        EXPECT_EQ(p.m_state.GetState(), keepStates ? 4 : 0);
        EXPECT_EQ(iface.m_state.GetState(), keepStates ? 5 : 0);

        // Set again because the first RePoll may have cleared it; pausing must reset both states
        // even when the hook asks to keep them on a re-poll.
        p.m_state.m_nState = 4;
        node.m_nState = 4;
        t.doc.PausePolling("n");
        EXPECT_EQ(node.m_bMonitor, 0);
        EXPECT_EQ(node.m_nState, 0);
        EXPECT_EQ(p.m_state.GetState(), 0);
        t.doc.RePoll("n");
        EXPECT_EQ(node.m_bMonitor, 1);

        // Names no object has change nothing.
        t.doc.RePoll("nobody");
        t.doc.PausePolling("nobody");
        EXPECT_EQ(t.Events(),
                  (std::vector<std::string>{"0|1|n|再ポーリング", "0|1|n|ポーリング一時停止",
                                            "0|1|n|再ポーリング"}));
    }
}

TEST(EngineMapStateTest, DeleteLineRemovesTheFirstMatchInEitherDirection) {
    TestDoc t;
    AddNode(t.doc, "a");
    AddNode(t.doc, "b");
    AddNode(t.doc, "c");
    AddNode(t.doc, "d");
    t.doc.AddLine("a", "if1", "b", "p1", 1, 0);
    t.doc.AddLine("d", "if2", "b", "p2", 1, 0);
    t.doc.AddLine("b", "p3", "c", "q", 1, 0);
    // The peers come in the order the lines were added, each with the port at the far end, whether
    // b was the first or the second end of its line.
    EXPECT_EQ(t.doc.GetPeerText("b", "ANY"), "a(if1),d(if2),c(q)");
    // This line was added with d as its first end; naming b first still finds it.
    t.doc.DeleteLine("b", "", "d", "if2");
    EXPECT_EQ(t.doc.GetPeerText("b", "ANY"), "a(if1),c(q)");
    // The line to c ends there on port q, so naming port x matches nothing and the line stays.
    t.doc.DeleteLine("c", "x", "b", "");
    EXPECT_EQ(t.doc.GetPeerText("b", "ANY"), "a(if1),c(q)");
    t.doc.DeleteLine("c", "", "b", "");
    EXPECT_EQ(t.doc.GetPeerText("b", "ANY"), "a(if1)");
}

} // namespace

// Records the objects each state notice names ("*" for a notice that names none).
class CStateNoticeView : public CDocView {
public:
    // The view registers itself with the document and must be destroyed before it, so the test
    // declares it after the TestDoc.
    explicit CStateNoticeView(CVIRELDoc& doc) : m_doc(doc) { m_doc.AddView(this); }
    ~CStateNoticeView() override { m_doc.RemoveView(this); }
    void OnUpdate(int32_t nHint) override {
        if (nHint != HINT_STATE)
            return;
        std::string names;
        if (const auto* pChanges = m_doc.GetStateChanges())
            for (const CNodeNetwork* p : *pChanges)
                names += (names.empty() ? "" : ",") + p->m_strName;
        else
            names = "*";
        m_notices.push_back(names);
    }
    CVIRELDoc& m_doc;
    std::vector<std::string> m_notices;
};

TEST(EngineMapStateTest, StateNoticesNameTheObjectsWhosePictureChanged) {
    ManualClock clock(kStart);
    TestDoc t;
    AddNodesInStates(t.doc, {1, 1, 4});
    CStateNoticeView view(t.doc);
    t.doc.UpdateMapState();
    EXPECT_EQ(view.m_notices, std::vector<std::string>{"n0,n1,n2"});
    EXPECT_EQ(t.doc.GetStateChanges(), nullptr) << "only while the views are told";

    view.m_notices.clear();
    t.doc.UpdateMapState();
    EXPECT_TRUE(view.m_notices.empty()) << "nothing changed";

    t.doc.FindObject("n0")->m_pollings[0]->m_state.m_nState = 5;
    t.doc.UpdateMapState();
    EXPECT_EQ(view.m_notices, std::vector<std::string>{"n0"});
    // Pausing sends its own notice at once, without waiting for a map pass.
    t.doc.PausePolling("n2");
    EXPECT_EQ(view.m_notices, (std::vector<std::string>{"n0", "n2"}));
}
