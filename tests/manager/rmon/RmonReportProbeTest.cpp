// The reports against the real snmpd with the test probe behind it, in a network namespace of
// the test: each report kind opens from the probe screen after a real fetch, and its list and
// charts are checked against snmpwalk of the same tables.
#include "common/charset/Charset.h"
#include "common/chart/CChartCtrl.h"
#include "manager/rmon/CRMonRepDlg.h"
#include "manager/rmon/CRmonDlg.h"
#include "manager/rmon/logic/RmonReportKinds.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/widgets/LogsDialogs.h"
#include "tests/manager/mibtools/MibToolsTestEnv.h"
#include "tests/manager/netsvc/NetnsLab.h"
#include "tests/manager/widgets/CFakeScreenHost.h"
#include "tests/support/ChartShot.h"
#include "tests/support/RmonProbeFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <sstream>

namespace {

using testsupport::RunEventsUntil;
using Cells = std::vector<std::string>;

// The network and the two probes shared by all tests of this program. When why is not empty the
// setup stopped early and the pointers may be null, so it has to be read first.
struct tagLab {
    std::unique_ptr<probetest::NetnsLab> lab;
    std::unique_ptr<testsupport::RmonProbeFixture> probe; // live traffic on rmon0
    std::unique_ptr<testsupport::RmonProbeFixture> fixed; // 600 fixed matrix rows
    std::string why;
};

// Builds the lab on the first call and returns the same one afterwards. It is allocated with new
// and never deleted, so it lasts until the process ends. A failure is stored in why and not
// asserted, which lets the fixture turn it into a skip with that reason.
tagLab& Lab() {
    static tagLab* p = [] {
        auto* l = new tagLab;
        mibtest::ProgramFolder();
        // A non-empty answer means this machine cannot run the lab; nothing has been created at
        // this point.
        l->why = probetest::NetnsLab::WhyNot();
        if (!l->why.empty())
            return l;
        l->lab = std::make_unique<probetest::NetnsLab>();
        // No IPv6 chatter: the captured tables stay as the test's traffic left them.
        if (!l->lab->AddWithoutIpv6("probe") || !l->lab->AddWithoutIpv6("peer")) {
            l->why = l->lab->Error();
            return l;
        }
        // Fixed MAC addresses in the library's hex form (random ones may print as text).
        if (!l->lab->Link("probe", "rmon0", "10.78.0.1/24", "peer", "rmon1", "10.78.0.2/24") ||
            !l->lab->Exec("probe", "ip link set dev rmon0 address 00:16:3e:0a:01:01") ||
            !l->lab->Exec("peer", "ip link set dev rmon1 address 00:16:3e:0a:01:02") ||
            !l->lab->Enter("probe")) {
            l->why = l->lab->Error();
            return l;
        }
        // Built after Enter, because the interface rmon0 it captures on exists in the namespace
        // "probe" and not in the one the test started in.
        l->probe = std::make_unique<testsupport::RmonProbeFixture>(
            std::vector<std::string>{"--iface", "rmon0"}, l->lab->Name("probe"));
        // The second probe serves 600 generated hosts and matrix rows and names no interface, so
        // its table size does not depend on traffic.
        l->fixed = std::make_unique<testsupport::RmonProbeFixture>(
            std::vector<std::string>{"--fixed-hosts", "600", "--fixed-matrix", "600"});
        // Both probes are constructed before either is checked; if both failed, the reason of the
        // live one is kept.
        if (!l->probe->Ok())
            l->why = l->probe->Error();
        else if (!l->fixed->Ok())
            l->why = l->fixed->Error();
        // snmpd starts the probe on the first request to its subtree; from then on it captures.
        l->probe->Tool("snmpget", {"-Oqv", ".1.3.6.1.2.1.16.19.1.0"});
        // The condition is never true, so this always waits out its 500 ms and handles events
        // meanwhile. The capture gets that time to start before a test sends traffic.
        RunEventsUntil([] { return false; }, 500);
        return l;
    }();
    return *p;
}

// snmpwalk -Onqetx of a subtree: numeric OID -> value (hex strings as "00:0A:...").
std::map<std::string, std::string> Walk(testsupport::RmonProbeFixture& probe, const char* root) {
    // The tool runs once and its output is parsed line by line. Root must be written in numeric
    // form with the leading dot, as it is compared with the start of each printed OID.
    std::istringstream in(probe.Tool("snmpwalk", {"-Onqetx", root}));
    std::map<std::string, std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        const size_t sp = line.find(' ');
        // Lines without a value or outside the subtree, such as messages from the tool, are not
        // table data.
        if (sp == std::string::npos || line.rfind(root, 0) != 0)
            continue;
        std::string v = line.substr(sp + 1);
        // The quotes go first because the tool ends a hex string with a space inside them: "00 0A
        // " becomes 00 0A and then a trailing space that can be trimmed. Trimming first would find
        // the quote, and the loop below would turn the leftover space into a colon at the end.
        v.erase(std::remove(v.begin(), v.end(), '"'), v.end());
        while (!v.empty() && v.back() == ' ')
            v.pop_back();
        for (char& c : v)
            if (c == ' ')
                c = ':';
        out[line.substr(0, sp)] = v;
    }
    return out;
}

// The rows of a column: index suffix (numbers) -> value.
std::map<std::vector<long>, std::string> Column(const std::map<std::string, std::string>& walk,
                                                const std::string& column) {
    // The key is a vector of numbers so that rows sort by value: sample 2 comes before sample 10,
    // while text keys would reverse them. The history test relies on this order.
    std::map<std::vector<long>, std::string> out;
    // The dot at the end keeps column 1 from also matching columns 10 and up.
    const std::string prefix = column + ".";
    for (const auto& [oid, value] : walk) {
        if (oid.rfind(prefix, 0) != 0)
            continue;
        std::vector<long> index;
        std::istringstream parts(oid.substr(prefix.size()));
        std::string part;
        while (std::getline(parts, part, '.'))
            index.push_back(std::atol(part.c_str()));
        out[index] = value;
    }
    return out;
}

// n index parts from pos as a dotted address.
std::string Address(const std::vector<long>& index, size_t pos) {
    // index[pos] is the length and the parts after it are the octets. For {1, 0, 3, 4, 10, 78, 0,
    // 1} and pos 3 the length is 4 and the result is 10.78.0.1. The caller must pass the position
    // of a length; the range is not checked.
    std::string out;
    for (long i = 0; i < index[pos]; ++i)
        out += (i ? "." : "") + std::to_string(index[pos + 1 + static_cast<size_t>(i)]);
    return out;
}

// The counter of a cell or a walked value: its last number (cells keep the library's units,
// "7 Packets").
std::string Count(const std::string& text) {
    // Finds the last digit and then the last non-digit before it; the number lies between them.
    // Text without a digit gives an empty string, which equals no real counter.
    const size_t end = text.find_last_of("0123456789");
    if (end == std::string::npos)
        return "";
    const size_t begin = text.find_last_not_of("0123456789", end);
    // When find_last_not_of finds nothing, the number starts the text: for "7 Packets" end is 0,
    // begin is npos and the result is 7. For "x 12 y" begin is 1, so two characters are taken from
    // position 2.
    return text.substr(begin == std::string::npos ? 0 : begin + 1,
                       end - (begin == std::string::npos ? 0 : begin + 1) + 1);
}

// A value the walk must hold (empty, and a failure, when it does not).
template <typename Map, typename Key> std::string At(const Map& map, const Key& key, int nLine) {
    // A missing key is reported as a non-fatal failure and the check goes on with an empty value,
    // so one run shows all the missing rows. Indexing the map directly would not compile on a
    // const map.
    const auto it = map.find(key);
    if (it != map.end())
        return it->second;
    ADD_FAILURE() << "line " << nLine << ": not in the walk";
    return {};
}
// Has to be a macro: __LINE__ then names the line of the check and not a line inside At.
#define AT(map, ...) At(map, __VA_ARGS__, __LINE__)

// Formats in the process's local zone, the same one the report uses; SetUp sets it to UTC for both
// sides. The text is 19 characters long and fits the buffer easily.
std::string Local(int64_t t) {
    const time_t tt = static_cast<time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
    return buf;
}

// Each test fetches with Open and then clicks report buttons through Report or Choice. The click
// runs the installed report runner, which opens the real modal dialog; a timer queued beforehand
// runs the test's check inside that dialog's event loop and closes it. Control returns to the test
// after the dialog is closed.
class RmonReportProbe : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before everything else, because with a failed lab the probes the tests use may not
        // exist. The skip returns from SetUp at once and leaves m_app empty.
        if (!Lab().why.empty())
            GTEST_SKIP() << Lab().why;
        mibtest::ResetState();
        setenv("TZ", "UTC", 1);
        tzset();
        m_app = std::make_unique<CFakeScreenHost>();
        m_app->m_saveFileChooser = [this](const QString& name) {
            m_offered.push_back(name);
            return m_strSavePath;
        };
        // Returns the path without recording anything, so m_offered holds just the names offered
        // through the host's chooser, which CheckCsv reads.
        SetLogsFileChoosers([this](QWidget*, const tagFileRequest&) { return m_strSavePath; }, {});
        // Each report opens as the probe screen hands it over; the test looks at it and closes.
        CRmonDlg::SetReportRunner([this](CRmonDlg& dlg, const tagRmonReportRequest& req) {
            // Queued before RunRmonReport, which does not return while the dialog is open. The
            // timer fires inside the modal loop, when the active modal widget is the report;
            // queued after the call it would come too late.
            QTimer::singleShot(0, [this] {
                auto* pRep = qobject_cast<CRMonRepDlg*>(QApplication::activeModalWidget());
                ASSERT_NE(pRep, nullptr);
                // A failed ASSERT in the check leaves just that function. The charts are still
                // checked and the dialog is still accepted, so the blocked click can return.
                m_check(*pRep);
                CheckCharts(*pRep);
                pRep->accept();
            });
            // Counted before the blocking call; Report compares the number to see that the click
            // opened one report.
            ++m_nOpened;
            RunRmonReport(dlg, req);
        });
    }
    // googletest calls this after a skipped SetUp too, so m_pDlg and m_app may both be null here.
    void TearDown() override {
        // The runner is static and captures this fixture, so it must not remain installed for the
        // next test.
        CRmonDlg::SetReportRunner({});
        SetLogsFileChoosers({}, {});
        if (m_pDlg) {
            m_pDlg->close();
            // Carries out pending deleteLater requests now, while the fake host still exists, and
            // does not leave them to some later event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        m_app.reset();
    }

    // Creates the probe screen, points it at the given probe and fetches once. The reports that
    // follow all read what this one fetch stored in the dialog.
    void Open(testsupport::RmonProbeFixture& probe, bool bHistory) {
        m_pDlg = new CRmonDlg;
        m_pDlg->m_strNode = "probe";
        m_pDlg->m_strHost = QString::fromStdString(probe.Host());
        m_pDlg->m_strCommunity = "public";
        m_pDlg->m_nSnmpMode = 1;
        m_pDlg->m_strRetry = "1";
        m_pDlg->m_strTimeout = "5";
        ASSERT_TRUE(m_pDlg->Create());
        // The box means skip, so it is set to the opposite of bHistory.
        m_pDlg->Control<QCheckBox>(CRmonDlg::IDC_SKIP_HISTORY)->setChecked(!bHistory);
        // Host, matrix and RMON2 tables have boxes of their own; both are ticked because the
        // reports on them need that data.
        m_pDlg->Control<QCheckBox>(CRmonDlg::IDC_HOST_MATRIX)->setChecked(true);
        m_pDlg->Control<QCheckBox>(CRmonDlg::IDC_RMON2)->setChecked(true);
        m_pDlg->Control<QPushButton>(CRmonDlg::IDC_GET)->click();
        // The fetch goes on after click returns, so the events have to run until the screen is no
        // longer busy, for at most two minutes. Not being busy does not mean success; the picture
        // tells that.
        ASSERT_TRUE(RunEventsUntil([this] { return !m_pDlg->m_bBusy; }, 120000));
        ASSERT_EQ(m_pDlg->Picture(), CRmonDlg::kPicSuccess);
    }
    // Runs the probe screen's report button (or the report choice entry) and checks the report.
    void Report(int nButton, std::function<void(CRMonRepDlg&)> check) {
        // Stored before the click because the runner's timer calls it during the click. The click
        // returns after the report has closed, so a check may capture the caller's locals by
        // reference.
        m_check = std::move(check);
        const int nBefore = m_nOpened;
        auto* pButton = m_pDlg->Control<QPushButton>(nButton);
        // Clicking a disabled button does nothing, and without this the failure would appear as a
        // report that did not open.
        ASSERT_TRUE(pButton->isEnabled()) << nButton;
        pButton->click();
        EXPECT_EQ(m_nOpened, nBefore + 1) << nButton;
    }
    // Selects the entry by the start of its text; if several match, the last one is taken. The
    // prefixes in the tests must keep their leading letters apart: ホストリスト( does not match an entry
    // that begins with IP or AP.
    void Choice(const QString& prefix, std::function<void(CRMonRepDlg&)> check) {
        auto* pChoice = m_pDlg->Control<QComboBox>(CRmonDlg::IDC_REPORT_CHOICE);
        int n = -1;
        for (int i = 0; i < pChoice->count(); ++i)
            if (pChoice->itemText(i).startsWith(prefix))
                n = i;
        ASSERT_GE(n, 0) << prefix.toStdString();
        pChoice->setCurrentIndex(n);
        Report(CRmonDlg::IDC_SHOW_REPORT, std::move(check));
    }
    static std::vector<Cells> Rows(const CRMonRepDlg& rep) { return rep.ListCells(); }
    // Counts the points over all series, as the address maps and matrix maps spread their rows
    // over more than one.
    static int Points(const CRMonRepDlg& rep) {
        int n = 0;
        for (int s = 0; s < rep.m_pChart->GetCount(); ++s)
            n += rep.m_pChart->GetDataSeries(s)->GetCount();
        return n;
    }
    static std::vector<std::string> Series(const CRMonRepDlg& rep) {
        std::vector<std::string> out;
        for (int s = 0; s < rep.m_pChart->GetCount(); ++s)
            out.push_back(rep.m_pChart->GetDataSeriesCaption(s));
        return out;
    }
    static void Show(CRMonRepDlg& rep, int nChoice) {
        rep.m_pChartChoice->setCurrentIndex(nChoice);
        rep.OnShow();
    }
    // Every chart choice of the kind draws the series its builder names, with its Y axis text
    // (the share chart of the event log has none).
    static void CheckCharts(CRMonRepDlg& rep) {
        // Order matters, as the series are compared as a list. The history chart has undersize
        // before oversize, which is why it spells out its own list below and does not use this
        // one.
        const Cells errors = {"CRCエラー",    "超過サイズ", "過小サイズ",
                              "フラグメント", "ジャバー",   "コリジョン"};
        const Cells sizes = {"64", "65-127", "128-255", "256-511", "512-1023", "1024-1518"};
        const Cells packets = {"総パケット数", "ブロードキャスト", "マルチキャスト"};
        const Cells hostPackets = {"受信パケット", "送信パケット", "送信マルチキャスト"};
        const Cells hostBytes = {"受信バイト", "送信バイト"};
        using Chart = std::pair<Cells, const char*>;
        // Keyed by report kind; the position in the vector is the number of the chart choice. A
        // null axis text means the chart has no Y axis text to compare.
        const std::map<int, std::vector<Chart>> charts = {
            {kRmonStatistics,
             {{{"バイト数"}, "バイト"}, {packets, "パケット"}, {errors, "％"}, {sizes, "％"}}},
            {kRmonHistory,
             {{{"バイト数"}, "バイト"},
              {packets, "パケット"},
              {{"CRCエラー", "過小サイズ", "超過サイズ", "フラグメント", "ジャバー", "コリジョン"},
               "％"},
              {{"負荷"}, "％"}}},
            {kRmonEventLog, {{{"発生回数"}, "回数"}, {{""}, nullptr}}},
            {kRmonHosts, {{hostPackets, "パケット"}, {hostBytes, "バイト"}}},
            {kRmonMatrix,
             {{{"パケット"}, "パケット"}, {{"バイト"}, "バイト"}, {{"上り", "下り"}, "宛先"}}},
            {kRmonProtocolDist,
             {{{"パケット"}, "パケット"},
              {{"バイト"}, "バイト"},
              {{"パケット"}, "パケット"},
              {{"バイト"}, "バイト"}}},
            {kRmonAddressMap, {{{"通常", "同一MAC", "同一IP"}, "MACアドレス"}}},
            {kRmonNlHosts, {{hostPackets, "パケット"}, {hostBytes, "バイト"}}},
            {kRmonNlMatrix,
             {{{"パケット"}, "パケット"}, {{"バイト"}, "バイト"}, {{"上り", "下り"}, "宛先"}}},
            {kRmonAlHosts, {{{"受信パケット", "送信パケット"}, "パケット"}, {hostBytes, "バイト"}}},
            {kRmonAlMatrix, {{{"パケット"}, "パケット"}, {{"バイト"}, "バイト"}}},
        };
        // at throws for a kind without an entry, so a new report kind needs its charts listed
        // above.
        const std::vector<Chart>& expected = charts.at(rep.m_nKind);
        // Equal counts also keep expected[c] in range for the loop.
        ASSERT_EQ(rep.m_pChartChoice->count(), static_cast<int>(expected.size()));
        for (int c = 0; c < rep.m_pChartChoice->count(); ++c) {
            // Each step replaces the shown chart, so the test's own check has to run before
            // CheckCharts if it looks at the chart drawn on opening.
            Show(rep, c);
            // Statistics by packets and errors, both event log charts, host and matrix TOP.
            const std::string shot = std::to_string(rep.m_nKind) + "-" + std::to_string(c);
            // The names are kind number and choice number, so 2-0 is the first chart of the event
            // log. They depend on the numeric values of the kinds and must follow if those change.
            for (const char* p : {"0-1", "0-2", "2-0", "2-1", "3-0", "4-0"})
                if (shot == p)
                    testsupport::SaveChartShot(rep, ("rmon-report-" + shot).c_str());
            EXPECT_EQ(Series(rep), expected[c].first) << rep.m_nKind << " " << c;
            EXPECT_FALSE(rep.m_pChart->GetHeaderText().empty());
            if (expected[c].second)
                EXPECT_EQ(rep.m_pChart->GetAxisText(CChartCtrl::kAxisY), expected[c].second)
                    << rep.m_nKind << " " << c;
        }
    }
    // The CSV of the list: title, titles and one line per row with as many cells.
    void CheckCsv(CRMonRepDlg& rep) {
        m_strSavePath = QString::fromStdString(mibtest::ProgramFolder() + "Tmp/report.csv");
        // All reports write to the same path. Removing the file first ensures that the bytes read
        // below come from this export, and that an empty list really leaves none.
        std::remove(m_strSavePath.toStdString().c_str());
        rep.OnCsvOut();
        const int nRows = rep.m_pList->topLevelItemCount();
        const tagRmonReportKind& kind = GetRmonReportKind(rep.m_nKind);
        const std::string bytes = testsupport::ReadFileBytes(m_strSavePath.toStdString());
        // An empty list exports nothing and asks for no name, so m_offered might have no last
        // entry to look at.
        if (nRows == 0) {
            EXPECT_TRUE(bytes.empty());
            return;
        }
        EXPECT_EQ(m_offered.back().toStdString(), kind.strCsvFile);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t at = bytes.find("\r\n"); at != std::string::npos;
             start = at + 2, at = bytes.find("\r\n", start))
            lines.push_back(charset::Cp932ToUtf8(bytes.substr(start, at - start)));
        ASSERT_EQ(lines.size(), static_cast<size_t>(nRows) + 2);
        EXPECT_EQ(lines[0], "\"" + kind.strCsvTitle + "\"");
        // Commas can be counted in the title line because the column titles contain none; the
        // number of columns is one more.
        const long nCells = std::count(lines[1].begin(), lines[1].end(), ',');
        EXPECT_EQ(nCells + 1, rep.m_pList->columnCount());
        // Data cells may contain commas, so the quotes are counted instead, two per cell: 18
        // columns must show 36. A cell with a quote in its text would be written doubled and raise
        // the count.
        for (size_t i = 2; i < lines.size(); ++i)
            EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '"'), 2 * (nCells + 1))
                << lines[i];
    }

    std::unique_ptr<CFakeScreenHost> m_app;
    // Turns null by itself when the dialog is destroyed, so TearDown cannot close a dialog that is
    // already gone.
    QPointer<CRmonDlg> m_pDlg;
    // Set by Report and called by the runner's timer while the report is open.
    std::function<void(CRMonRepDlg&)> m_check;
    int m_nOpened = 0;
    QString m_strSavePath;
    std::vector<QString> m_offered;
};

// Root of the RMON subtree. The RMON2 groups lie under it as well, up to 17 here, so a single walk
// serves all checks of the large test.
constexpr const char* kRmon = ".1.3.6.1.2.1.16";

TEST_F(RmonReportProbe, EveryReportKindShowsWhatSnmpwalkShows) {
    auto& lab = *Lab().lab;
    // Pings and UDP datagrams give the tables both ends of the link and more than one protocol.
    // The traffic is made before the fetch because the counters are later compared for equality.
    lab.Exec("peer", "ping -c 4 -i 0.2 -W 1 10.78.0.1");
    lab.Exec("peer", "python3 -c \"import socket; s=socket.socket(socket.AF_INET, "
                     "socket.SOCK_DGRAM); [s.sendto(b'x' * 100, ('10.78.0.1', 9)) for i in "
                     "range(3)]\"");
    auto& probe = *Lab().probe;
    // The alarm on the packet counter logs the traffic through event 1.
    ASSERT_TRUE(
        RunEventsUntil([&] { return !Walk(probe, ".1.3.6.1.2.1.16.9.2.1.4").empty(); }, 10000));
    // Fetch first, then walk, with no test traffic in between: the report shows the fetched values
    // and the walk has to find the same ones.
    Open(probe, false);
    const auto walk = Walk(probe, kRmon);
    // The start time the screen worked out during the fetch. Log times are ticks relative to it,
    // so both sides have to use the same value.
    const int64_t tStart = m_pDlg->m_tProbeStart;

    // Statistics: one row per etherStatsTable row, octets and packets as walked.
    Report(CRmonDlg::IDC_STATS_REPORT, [&](CRMonRepDlg& rep) {
        EXPECT_EQ(rep.m_nKind, kRmonStatistics);
        // Columns 5 and 4 are packets and octets; the list shows them the other way round, octets
        // in cell 2 and packets in cell 3.
        const auto pkts = Column(walk, ".1.3.6.1.2.1.16.1.1.1.5");
        const auto octets = Column(walk, ".1.3.6.1.2.1.16.1.1.1.4");
        const auto rows = Rows(rep);
        ASSERT_EQ(rows.size(), pkts.size());
        for (const Cells& row : rows) {
            const std::vector<long> index = {std::atol(row[0].c_str())};
            EXPECT_EQ(row[3], AT(pkts, index));
            EXPECT_EQ(row[2], AT(octets, index));
        }
        Show(rep, 1);
        EXPECT_EQ(Series(rep), (Cells{"総パケット数", "ブロードキャスト", "マルチキャスト"}));
        // Three series with one point per data source each.
        EXPECT_EQ(Points(rep), 3 * static_cast<int>(rows.size()));
        EXPECT_EQ(rep.m_pChart->GetAxisText(CChartCtrl::kAxisY), "パケット");
        Show(rep, 3);
        EXPECT_EQ(rep.m_pChart->GetCount(), 6);
        CheckCsv(rep);
        m_strSavePath = QString::fromStdString(mibtest::ProgramFolder() + "Tmp/stats.bmp");
        rep.OnSaveGraph();
        EXPECT_FALSE(QImage(m_strSavePath).isNull());
    });

    // Event log: the alarm on the packet counter logged through event 1.
    Report(CRmonDlg::IDC_EVENT_REPORT, [&](CRMonRepDlg& rep) {
        const auto times = Column(walk, ".1.3.6.1.2.1.16.9.2.1.3");
        const auto rows = Rows(rep);
        ASSERT_FALSE(rows.empty());
        // The log can grow between the fetch and the walk, so the walk may hold more entries than
        // the list but not fewer.
        ASSERT_LE(rows.size(), times.size());
        for (const Cells& row : rows) {
            // The first two cells, event number and log index, together form the table index.
            const std::vector<long> index = {std::atol(row[0].c_str()), std::atol(row[1].c_str())};
            ASSERT_TRUE(times.count(index)) << row[0] << "." << row[1];
            // Ticks are hundredths of a second, and the integer division drops the fraction as the
            // report's whole seconds do.
            EXPECT_EQ(row[2], Local(tStart + std::atoll(AT(times, index).c_str()) / 100));
        }
        // The same number as for an empty log: the entries change the values of the points and not
        // how many there are.
        EXPECT_EQ(Points(rep), 168);
        Show(rep, 1);
        EXPECT_EQ(rep.m_pChart->GetHeaderText(), "ログ種類別統計");
        EXPECT_GE(Points(rep), 1);
        CheckCsv(rep);
    });

    // Hosts: the MAC addresses and counters of hostTable.
    Choice(QStringLiteral("ホストリスト("), [&](CRMonRepDlg& rep) {
        EXPECT_EQ(rep.m_strSource, "1.");
        const auto macs = Column(walk, ".1.3.6.1.2.1.16.4.2.1.1");
        const auto in = Column(walk, ".1.3.6.1.2.1.16.4.2.1.4");
        // The list shows addresses and not table indexes, so the walked counters are keyed again
        // by MAC address.
        std::map<std::string, std::string> inByMac;
        for (const auto& [index, mac] : macs)
            inByMac[mac] = AT(in, index);
        const auto rows = Rows(rep);
        ASSERT_EQ(rows.size(), macs.size());
        // These are the two addresses given to the link ends in Lab; if one is missing, the
        // traffic did not reach the capture.
        EXPECT_TRUE(inByMac.count("00:16:3E:0A:01:01") && inByMac.count("00:16:3E:0A:01:02"));
        for (const Cells& row : rows)
            EXPECT_EQ(Count(row[2]), Count(AT(inByMac, row[0]))) << row[0];
        EXPECT_EQ(Series(rep), (Cells{"受信パケット", "送信パケット", "送信マルチキャスト"}));
        // The TOP chart ranks as the list's keys do.
        double dBest = 0;
        std::string best;
        for (const Cells& row : rows) {
            // The rank is the sum of packets in, packets out, broadcasts and multicasts. atof
            // reads the leading number and ignores a unit after it.
            const double d = std::atof(row[2].c_str()) + std::atof(row[3].c_str()) +
                             std::atof(row[7].c_str()) + std::atof(row[8].c_str());
            // Strictly greater, so of two equal hosts the one listed first stays the best.
            if (d > dBest)
                dBest = d, best = row[0];
        }
        // rfind with position 0 returns 0 exactly when the caption begins with the address; the
        // rest of the caption may be anything.
        EXPECT_EQ(rep.m_pChart->GetDataSeries(0)->GetAt(0)->m_strCaption.rfind(best, 0), 0u);
        Show(rep, 1);
        EXPECT_EQ(rep.m_pChart->GetHeaderText(), "ホスト別バイト数 TOP20");
        CheckCsv(rep);
    });

    // Matrix: source, destination and packets of matrixSDTable; the map numbers addresses.
    Choice(QStringLiteral("マトリックス("), [&](CRMonRepDlg& rep) {
        const auto src = Column(walk, ".1.3.6.1.2.1.16.6.2.1.1");
        const auto dst = Column(walk, ".1.3.6.1.2.1.16.6.2.1.2");
        const auto pkts = Column(walk, ".1.3.6.1.2.1.16.6.2.1.4");
        // Keyed by the pair of source and destination, since one address can appear in several
        // conversations.
        std::map<std::pair<std::string, std::string>, std::string> expected;
        for (const auto& [index, s] : src)
            expected[{s, AT(dst, index)}] = AT(pkts, index);
        const auto rows = Rows(rep);
        ASSERT_EQ(rows.size(), expected.size());
        for (const Cells& row : rows)
            EXPECT_EQ(Count(row[2]), Count(AT(expected, std::make_pair(row[0], row[1]))))
                << row[0] << "-" << row[1];
        Show(rep, 2);
        EXPECT_EQ(Series(rep), (Cells{"上り", "下り"}));
        // A row gives one point in one of the two direction series, so the sum equals the row
        // count.
        EXPECT_EQ(Points(rep), static_cast<int>(rows.size()));
        const CDataPoint* p = rep.m_pChart->GetDataSeries(0)->GetAt(0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_dX, 0);
        // Addresses are numbered as they are first seen: the first source is 0 and its destination
        // 1, or 0 again when both are the same address.
        EXPECT_EQ(p->m_dY, rows[0][0] == rows[0][1] ? 0 : 1);
        CheckCsv(rep);
    });

    // Protocol distribution: names from protocolDir, packets per protocol.
    Choice(QStringLiteral("プロトコル分布("), [&](CRMonRepDlg& rep) {
        std::map<std::string, std::string> names;
        // Local number and description are columns of the same table with the same index, so the
        // index found in one column reads the other.
        for (const auto& [index, local] : Column(walk, ".1.3.6.1.2.1.16.11.2.1.3")) {
            std::vector<long> descr = index;
            names[local] = AT(Column(walk, ".1.3.6.1.2.1.16.11.2.1.4"), descr);
        }
        std::map<std::string, std::string> pktsByName;
        // The index is control row and protocol number. Other control rows and protocols without a
        // name are left out here because the list leaves them out.
        for (const auto& [index, v] : Column(walk, ".1.3.6.1.2.1.16.12.2.1.1"))
            if (index[0] == 1 && names.count(std::to_string(index[1])))
                pktsByName[AT(names, std::to_string(index[1]))] = v;
        const auto rows = Rows(rep);
        ASSERT_EQ(rows.size(), pktsByName.size());
        for (const Cells& row : rows)
            EXPECT_EQ(Count(row[1]), Count(AT(pktsByName, row[0]))) << row[0];
        // The four choices alternate between packets and bytes, so the odd ones must show the byte
        // series.
        for (int c = 0; c < 4; ++c) {
            Show(rep, c);
            EXPECT_EQ(Series(rep), (Cells{c % 2 ? "バイト" : "パケット"}));
        }
        CheckCsv(rep);
    });

    // Address map: network address and MAC of every addressMapTable row.
    Choice(QStringLiteral("アドレスマップ"), [&](CRMonRepDlg& rep) {
        // The address map is not tied to a control row, so there is no prefix to filter by.
        EXPECT_EQ(rep.m_strSource, "");
        std::set<std::pair<std::string, std::string>> expected;
        // The index starts with time mark and protocol, which puts the address length at position
        // 2. Sets make the comparison independent of row order.
        for (const auto& [index, mac] : Column(walk, ".1.3.6.1.2.1.16.13.5.1.4"))
            expected.insert({Address(index, 2), mac});
        std::set<std::pair<std::string, std::string>> shown;
        for (const Cells& row : Rows(rep))
            shown.insert({row[1], row[2]});
        EXPECT_EQ(shown, expected);
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(Series(rep), (Cells{"通常", "同一MAC", "同一IP"}));
        EXPECT_EQ(Points(rep), static_cast<int>(shown.size()));
        CheckCsv(rep);
    });

    // Network-layer hosts and matrix, application-layer hosts and matrix.
    Choice(QStringLiteral("IPホストリスト("), [&](CRMonRepDlg& rep) {
        std::map<std::string, std::string> expected;
        // Here a control row comes before time mark and protocol, so the address length is one
        // place further on, at 3.
        for (const auto& [index, v] : Column(walk, ".1.3.6.1.2.1.16.14.2.1.3"))
            expected[Address(index, 3)] = v;
        const auto rows = Rows(rep);
        ASSERT_EQ(rows.size(), expected.size());
        EXPECT_TRUE(expected.count("10.78.0.1") && expected.count("10.78.0.2"));
        for (const Cells& row : rows)
            EXPECT_EQ(Count(row[2]), Count(AT(expected, row[1]))) << row[1];
        CheckCsv(rep);
    });
    Choice(QStringLiteral("IPマトリックス("), [&](CRMonRepDlg& rep) {
        std::map<std::pair<std::string, std::string>, std::string> expected;
        for (const auto& [index, v] : Column(walk, ".1.3.6.1.2.1.16.15.2.1.4")) {
            // The destination's length follows the source: one length part at position 3 and then
            // its octets. For an IPv4 source that is 3 + 1 + 4 = 8.
            const size_t dst = 3 + 1 + static_cast<size_t>(index[3]);
            expected[{Address(index, 3), Address(index, dst)}] = v;
        }
        const auto rows = Rows(rep);
        ASSERT_EQ(rows.size(), expected.size());
        for (const Cells& row : rows)
            EXPECT_EQ(Count(row[3]), Count(AT(expected, std::make_pair(row[1], row[2]))));
        Show(rep, 2);
        EXPECT_EQ(rep.m_pChart->GetHeaderText(), "IPマトリックス");
        EXPECT_EQ(Points(rep), static_cast<int>(rows.size()));
        CheckCsv(rep);
    });
    Choice(QStringLiteral("APホストリスト("), [&](CRMonRepDlg& rep) {
        const auto rows = Rows(rep);
        // Compares the number of rows, not their counters, so each walked row must have a protocol
        // name that the list can show.
        EXPECT_EQ(rows.size(), Column(walk, ".1.3.6.1.2.1.16.16.1.1.2").size());
        EXPECT_FALSE(rows.empty());
        Show(rep, 1);
        EXPECT_EQ(Series(rep), (Cells{"受信バイト", "送信バイト"}));
        CheckCsv(rep);
    });
    Choice(QStringLiteral("APマトリックス("), [&](CRMonRepDlg& rep) {
        const auto rows = Rows(rep);
        EXPECT_EQ(rows.size(), Column(walk, ".1.3.6.1.2.1.16.17.1.1.2").size());
        EXPECT_FALSE(rows.empty());
        EXPECT_EQ(rep.m_pChart->GetHeaderText(), "APマトリックス別パケット数 TOP50");
        CheckCsv(rep);
    });
}

// Needs a probe that is still sampling: it waits for three buckets, fetches with history and
// selects one control row by hand. The report must then show the samples of that row in their
// order and with their start times.
TEST_F(RmonReportProbe, HistoryReportShowsTheSamplesOfTheSelectedRow) {
    auto& probe = *Lab().probe;
    Lab().lab->Exec("peer", "ping -c 3 -i 0.2 -W 1 10.78.0.1");
    // A few one-second buckets of the probe's history row.
    ASSERT_TRUE(
        RunEventsUntil([&] { return Walk(probe, ".1.3.6.1.2.1.16.2.2.1.3").size() >= 3; }, 10000));
    Open(probe, true);
    const auto walk = Walk(probe, ".1.3.6.1.2.1.16.2.2.1");
    auto* pList = m_pDlg->Control<QTreeWidget>(CRmonDlg::IDC_HISTORY_LIST);
    ASSERT_GT(pList->topLevelItemCount(), 0);
    // The report belongs to the selected control row. UpdateButtons follows by explicit call,
    // because Report requires an enabled button.
    pList->topLevelItem(0)->setSelected(true);
    m_pDlg->UpdateButtons();
    ASSERT_FALSE(m_pDlg->m_HistoryDataLines.empty());
    // The control row number as the list shows it; it is compared with the first index part to
    // pick this row's samples out of the whole walk.
    const std::string control = pList->topLevelItem(0)->text(0).toStdString();
    Report(CRmonDlg::IDC_HISTORY_REPORT, [&](CRMonRepDlg& rep) {
        EXPECT_EQ(rep.m_nKind, kRmonHistory);
        std::vector<std::pair<std::string, std::string>> samples; // start ticks, packets
        const auto starts = Column(walk, ".1.3.6.1.2.1.16.2.2.1.3");
        const auto pkts = Column(walk, ".1.3.6.1.2.1.16.2.2.1.6");
        // The map runs in numeric order of control row and sample number, so the samples come out
        // oldest first and can be compared with the rows by position.
        for (const auto& [index, v] : starts)
            if (std::to_string(index[0]) == control)
                samples.push_back({v, AT(pkts, index)});
        const auto rows = Rows(rep);
        ASSERT_FALSE(rows.empty());
        // The probe keeps sampling after the fetch: the list is the walk's first samples.
        ASSERT_LE(rows.size(), samples.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(Count(rows[i][2]), Count(samples[i].second)) << i;
            // Uses the start time the report was given, as the walk holds ticks and no dates.
            EXPECT_EQ(rows[i][0],
                      Local(rep.m_tProbeStart + std::atoll(samples[i].first.c_str()) / 100));
        }
        const char* const headers[] = {"のバイト数履歴", "のパケット数履歴", "のエラー割合履歴",
                                       "のネットワーク負荷履歴"};
        for (int c = 0; c < 4; ++c) {
            Show(rep, c);
            EXPECT_EQ(rep.m_pChart->GetHeaderText(), rep.m_strSource + headers[c]);
            // Every series has one point per sample: three rows in the packet chart with its three
            // series make nine points.
            EXPECT_EQ(Points(rep), static_cast<int>(rows.size()) * rep.m_pChart->GetCount());
        }
        CheckCsv(rep);
    });
}

// Uses the fixed probe because its 600 rows exceed both chart limits. The list keeps all rows
// while the TOP chart and the map each stop at their own number of points.
TEST_F(RmonReportProbe, MatrixMapStopsAtItsRowLimit) {
    Open(*Lab().fixed, false);
    Choice(QStringLiteral("マトリックス("), [&](CRMonRepDlg& rep) {
        ASSERT_EQ(rep.m_pList->topLevelItemCount(), 600);
        EXPECT_EQ(Points(rep), 50); // TOP50
        Show(rep, 2);
        EXPECT_EQ(Points(rep), 502);
        // First-seen numbering: the first row's source is 0.
        const CDataPoint* p = rep.m_pChart->GetDataSeries(0)->GetAt(0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_dX, 0);
    });
}

} // namespace
