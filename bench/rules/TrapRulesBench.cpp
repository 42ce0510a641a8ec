// Trap processing against rules with expressions (compiled at every trap), and the matcher
// over a 64 KiB text. Run: build/bench/rules/bench_trap_rules
#include <benchmark/benchmark.h>

#include "manager/model/CEventSink.h"
#include "manager/model/CMonitorHooks.h"
#include "manager/model/CRuleRegex.h"
#include "manager/model/CVIRELDoc.h"

namespace {

// Reports success for an action command without starting anything, so a command that reaches these
// hooks costs no process start.
class NoStartHooks : public CMonitorHooks {
public:
    bool StartActionCommand(const std::vector<std::string>&) override { return true; }
};

void BM_ProcessTrapTenRegexRules(benchmark::State& state) {
    CHeadlessEventSink sink;
    NoStartHooks hooks;
    CVIRELDoc doc;
    doc.SetEventSink(&sink);
    doc.SetMonitorHooks(&hooks);
    doc.m_nLogSize = 100;
    auto node = std::make_unique<CNodeNetwork>();
    node->m_strKind = "NODE";
    node->m_strName = "sw1";
    node->m_strAddress = "192.0.2.1";
    // The expressions look for ifIndex.100 to ifIndex.109, while the line built below carries
    // ifDescr.0 to ifDescr.19, so none of the ten finds its text.
    for (int i = 0; i < 10; ++i) {
        node->m_trapRules.push_back("LOW:ANY:EXEC:/bin/true $NODE\t:.*ifIndex\\." +
                                    std::to_string(i + 100) + " = .*");
    }
    doc.AddObject(std::move(node));
    std::string line = "192.0.2.1\t sysUpTime.0 =  7\t  snmpTrapOID.0 = linkDown";
    for (int i = 0; i < 20; ++i) {
        line += "\t  ifDescr." + std::to_string(i) + " = STRING: port " + std::to_string(i);
    }
    for (auto _ : state) {
        doc.ProcessTrapLine(line);
    }
    state.SetItemsProcessed(state.iterations());
    // Both pointers lead to locals of this function, so they are taken off the document before
    // those locals end.
    doc.SetMonitorHooks(nullptr);
    doc.SetEventSink(nullptr);
}
BENCHMARK(BM_ProcessTrapTenRegexRules);

void BM_MatchWhole64KiB(benchmark::State& state) {
    // 65535 bytes without a single b: the expression cannot match, and a matcher that backtracks
    // would have many splits between its .* parts to try first.
    const std::string text(65535, 'a');
    for (auto _ : state) {
        benchmark::DoNotOptimize(rules::RegexMatchesWhole(".*a.*b.*", text));
    }
}
BENCHMARK(BM_MatchWhole64KiB);

} // namespace

BENCHMARK_MAIN();
