// The walk parsers of the host-resources and printer screens on small fixed walks: the cases
// a real agent rarely shows (several processors, removable disks, backslashes, the
// Printer-MIB's special values and status bits).
#include "manager/mibtools/logic/HrMibParser.h"
#include "manager/mibtools/logic/PrMibParser.h"

#include <gtest/gtest.h>

namespace {

// Returns the first row with exactly this item text, or null. The pointer leads into the caller's
// vector and is good only while that vector lives unchanged.
const tagDeviceRow* RowOf(const std::vector<tagDeviceRow>& rows, const std::string& item) {
    for (const tagDeviceRow& row : rows)
        if (row.strItem == item)
            return &row;
    return nullptr;
}

} // namespace

// Storage columns arrive grouped by column, not by area, so the parser has to join type,
// description, size and used count through the index after the dot.
TEST(HrMibParser, StorageProcessorsAndSystemRows) {
    const tagHrMibResult r = ParseHrMibLines({
        "hrSystemUptime.0=Timeticks: (12345) 0:02:03.45",
        "hrSystemNumUsers.0=Gauge32: 3",
        "hrSystemProcesses.0=Gauge32: 120",
        "hrStorageIndex.1=INTEGER: 1",
        "hrStorageType.1=OID: hrStorageRemovableDisk",
        "hrStorageType.2=OID: HOST-RESOURCES-TYPES::hrStorageRamDisk",
        "hrStorageType.3=OID: hrStorageFixedDisk",
        "hrStorageType.4=OID: hrStorageRam",
        "hrStorageDescr.1=STRING: \"A:\\usb\\stick\"",
        "hrStorageDescr.2=STRING: tmpfs",
        "hrStorageDescr.3=STRING: /",
        "hrStorageDescr.4=STRING: no size",
        "hrStorageSize.1=INTEGER: 1000",
        "hrStorageSize.2=INTEGER: 0",
        "hrStorageSize.3=INTEGER: 3",
        "hrStorageUsed.1=INTEGER: 250",
        "hrStorageUsed.2=INTEGER: 0",
        "hrStorageUsed.3=INTEGER: 1",
        "hrStorageUsed.4=INTEGER: 7",
        "hrDeviceDescr.768=STRING: GenuineIntel",
        "hrProcessorLoad.768=INTEGER: 12",
        "hrProcessorLoad.769=INTEGER: 7",
        "no equals sign",
        "hrMemorySize=INTEGER: 5",
    });
    // The line without an equals sign, hrMemorySize without an index, and hrDeviceDescr add no
    // row. Area 4 has a used count but no size and is left out too.
    ASSERT_EQ(r.rows.size(), 8u); // uptime, users, processes, three storage areas, two CPUs
    const tagDeviceRow* p = RowOf(r.rows, "システム稼働時間");
    ASSERT_TRUE(p);
    // The text is cut right after the type's colon, so the leading space stays, and so do the
    // colons inside the time.
    EXPECT_EQ(p->strValue, " (12345) 0:02:03.45");
    EXPECT_EQ(p->strKind, "1.システム稼働時間");
    EXPECT_EQ(p->strPolling, "");
    p = RowOf(r.rows, "システムユーザ数");
    ASSERT_TRUE(p);
    // A polling suggestion is the definition, a tab and the description, the same order as at the
    // end of a map line. Uptime above offers none.
    EXPECT_EQ(p->strPolling, "MIBGET:hrSystemNumUsers.0>-1:ABS\tユーザ数監視");
    EXPECT_STREQ(p->pIcon, "NORMAL");

    p = RowOf(r.rows, " A:/usb/stick(リームバブルディスク)");
    ASSERT_TRUE(p) << "backslashes to slashes, quotes gone, type in parentheses";
    // 250 used of 1000 gives 25.00%. The suggested polling computes the same ratio from the two
    // columns of index 1.
    EXPECT_EQ(p->strValue, "25.00%使用");
    // The index is padded to four digits, so 1 becomes 0001, while the polling definition below
    // uses the plain index.
    EXPECT_EQ(p->strKind, "6.記憶装置(0001)");
    EXPECT_EQ(p->strPolling, "MIBGET:100.0*hrStorageUsed.1/hrStorageSize.1>-1.0:ABS\t"
                             "記憶領域使用率監視( A:/usb/stick(リームバブルディスク))");
    p = RowOf(r.rows, " tmpfs(RAMディスク)");
    // hrStorageRamDisk begins with hrStorageRam, so a plain prefix match would pick the wrong
    // type. This line also carries a module prefix, which the parser must accept.
    ASSERT_TRUE(p) << "RAM disk is not taken for RAM";
    // A size of 0 would mean dividing by zero, so the row shows a fixed text instead of a
    // percentage but still offers its polling.
    EXPECT_EQ(p->strValue, "未接続");
    EXPECT_FALSE(p->strPolling.empty());
    p = RowOf(r.rows, " /(固定ディスク)");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->strValue, "33.33%使用");
    EXPECT_FALSE(RowOf(r.rows, " no size(実メモリ)")) << "no size, no row";

    // The label counts processors in order, 1 and 2, while kind and polling keep the agent's
    // indexes 768 and 769. The second one has no hrDeviceDescr line and still gets its row.
    p = RowOf(r.rows, "CPU1負荷");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->strKind, "7.CPU負荷(0768)");
    EXPECT_EQ(p->strPolling, "MIBGET:hrProcessorLoad.768>-1:ABS\tCPU1使用率監視");
    p = RowOf(r.rows, "CPU2負荷");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->strKind, "7.CPU負荷(0769)");
    EXPECT_EQ(p->strValue, " 7");
    EXPECT_EQ(p->strPolling, "MIBGET:hrProcessorLoad.769>-1:ABS\tCPU2使用率監視");
}

TEST(HrMibParser, ProcessesWithAndWithoutPerformanceColumns) {
    const tagHrMibResult r = ParseHrMibLines({
        "hrSWRunName.10=STRING: \" sshd \"",
        "hrSWRunName.9=STRING: \"cron\"",
        "hrSWRunName.300=STRING: \"zombie\"",
        "hrSWRunName.400=STRING: \"nameonly\"",
        "hrSWRunType.10=INTEGER: application(4)",
        "hrSWRunType.9=INTEGER: application(4)",
        "hrSWRunType.300=INTEGER: application(4)",
        "hrSWRunStatus.10=INTEGER: running(1)",
        "hrSWRunStatus.9=INTEGER: runnable(2)",
        "hrSWRunStatus.300=INTEGER: invalid(4)",
        "hrSWRunPerfCPU.10=INTEGER: 55",
        "hrSWRunPerfMem.10=INTEGER: 2048 KBytes",
        "hrSWInstalledName.1=STRING: \"libc6\"",
    });
    // Four names go in, but 400 has neither type nor status and is dropped.
    ASSERT_EQ(r.processes.size(), 3u);
    // Sorted by number: 9, 10, 300. The walk lists 10 first, and sorting as text would put 9 last.
    EXPECT_EQ(r.processes[0].cells[0], "9");
    EXPECT_EQ(r.processes[0].cells[1], "cron");
    // The icon follows the run status: runnable gives REPAIR, running NORMAL and invalid HIGH.
    EXPECT_STREQ(r.processes[0].pIcon, "REPAIR");
    EXPECT_EQ(r.processes[0].cells[3], " runnable(2)");
    // Process 9 has no performance lines, so its cell stays empty and the row is kept.
    EXPECT_EQ(r.processes[0].cells[4], "");
    EXPECT_EQ(r.processes[1].cells[0], "10");
    // Quotes and the spaces inside them are removed from the name, while the status and
    // performance cells keep their leading space.
    EXPECT_EQ(r.processes[1].cells[1], "sshd");
    EXPECT_STREQ(r.processes[1].pIcon, "NORMAL");
    EXPECT_EQ(r.processes[1].cells[4], " 55");
    EXPECT_EQ(r.processes[1].cells[5], " 2048 KBytes");
    EXPECT_STREQ(r.processes[2].pIcon, "HIGH");
    EXPECT_TRUE(r.rows.empty());
}

TEST(PrMibParser, SubUnitStatusTextsAndIcons) {
    struct tagCase {
        int nStatus;
        const char* pText;
        const char* pIcon;
    };
    // The combined values show which bit wins: 12 is 8 + 4 and reads as an error, not as active;
    // 24 is 16 + 8 and takes the more severe text; 40 and 48 add 32, yet the alert hides the
    // offline state.
    const tagCase cases[] = {
        {0, "アイドル", "NORMAL"},    {1, "リクエスト中", "NORMAL"}, {2, "スタンバイ", "NORMAL"},
        {3, "故障中", "NORMAL"},      {4, "アクティブ", "NORMAL"},   {5, "不明", "NORMAL"},
        {6, "ビジー", "NORMAL"},      {12, "エラー", "LOW"},         {24, "致命的エラー", "HIGH"},
        {32, "オフライン", "NORMAL"}, {40, "エラー", "LOW"},         {48, "致命的エラー", "HIGH"},
    };
    for (const tagCase& c : cases) {
        EXPECT_STREQ(GetSubUnitStatusText(c.nStatus), c.pText) << c.nStatus;
        EXPECT_STREQ(GetSubUnitStatusIcon(c.nStatus), c.pIcon) << c.nStatus;
    }
}

TEST(PrMibParser, SpecialValuesAndPollings) {
    const std::vector<tagDeviceRow> rows = ParsePrMibLines({
        "prtGeneralCurrentOperator.1=STRING: \"Taro\"",
        "prtInputCurrentLevel.1.1=INTEGER: -3",
        "prtInputCurrentLevel.1.2=INTEGER: 250",
        "prtInputStatus.1.1=INTEGER: 12",
        "prtInputStatus.1.2=INTEGER: abc",
        "prtOutputMaxCapacity.1.1=INTEGER: -2",
        "prtOutputRemainingCapacity.1.1=INTEGER: -2",
        "prtOutputRemainingCapacity.1.2=INTEGER: 40",
        "prtMarkerLifeCount.1.1=Counter32: 1234",
        "prtMarkerStatus.1.1=INTEGER: 24",
        "prtMarkerSuppliesLevel.1.1=INTEGER: 50",
    });
    // Eleven lines go in and ten rows come out, because prtMarkerSuppliesLevel is not in the
    // parser's table.
    ASSERT_EQ(rows.size(), 10u) << "columns outside the table are skipped";
    const tagDeviceRow* p = RowOf(rows, "管理者(1)");
    ASSERT_TRUE(p);
    // Text keeps its quotes and leading space here, unlike the descriptions in the host-resources
    // rows.
    EXPECT_EQ(p->strValue, " \"Taro\"");
    EXPECT_EQ(p->strKind, "1.本体情報(1)");
    p = RowOf(rows, "給紙現在レベル(1.1)");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->strValue, "用紙有り（枚数不明)");
    // The special value -3 means paper is present but uncounted. It is not above 0, so the >0
    // condition offered for tray 1.2 would not fit, and !0 is used instead.
    EXPECT_EQ(p->strPolling, "MIBGET:prtInputCurrentLevel.1.1!0:ABS\t用紙切れ監視(1.1)");
    p = RowOf(rows, "給紙現在レベル(1.2)");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->strValue, " 250");
    EXPECT_EQ(p->strPolling, "MIBGET:prtInputCurrentLevel.1.2>0:ABS\t用紙残量監視(1.2)");
    p = RowOf(rows, "給紙状態(1.1)");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->strValue, "エラー");
    EXPECT_STREQ(p->pIcon, "LOW");
    // The reading of 12 is itself not below 8, so the suggested condition does not hold for the
    // present state.
    EXPECT_EQ(p->strPolling, "MIBGET:prtInputStatus.1.1<8:ABS\t給紙状態監視(1.1)");
    p = RowOf(rows, "給紙状態(1.2)");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->strValue, "アイドル") << "not a number reads as 0";
    EXPECT_STREQ(p->pIcon, "NORMAL");
    p = RowOf(rows, "排紙最大容量(1.1)");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->strValue, "測定機能なし");
    p = RowOf(rows, "排紙残容量(1.1)");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->strValue, "測定機能なし");
    EXPECT_EQ(p->strPolling, "") << "nothing to watch";
    p = RowOf(rows, "排紙残容量(1.2)");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->strPolling, "MIBGET:prtOutputRemainingCapacity.1.2>-1:ABS\t排紙残り容量(1.2)");
    p = RowOf(rows, "印刷回数(1.1)");
    ASSERT_TRUE(p);
    // The page counter's polling ends in ADEL, where the other suggestions checked here end in
    // ABS.
    EXPECT_EQ(p->strPolling, "MIBGET:prtMarkerLifeCount.1.1>-1:ADEL\t印刷数(1.1)");
    p = RowOf(rows, "マーカ状態(1.1)");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->strValue, "致命的エラー");
    EXPECT_STREQ(p->pIcon, "HIGH");
}
