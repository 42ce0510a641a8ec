// The report dialog offscreen: what each kind offers and lists, the chart dispatch, column
// sorting, the CSV and bitmap exports, and probes whose tables are empty.
#include "common/charset/Charset.h"
#include "common/chart/CChartCtrl.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/rmon/CRMonRepDlg.h"
#include "manager/rmon/CRmonDlg.h"
#include "manager/rmon/logic/RmonReportKinds.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/widgets/LogsDialogs.h"
#include "platform/ProgramFolder.h"
#include "tests/manager/rmon/RmonReportTestEnv.h"
#include "tests/manager/widgets/CFakeScreenHost.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTreeWidget>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Epoch seconds of 2026-12-27 00:00:00 UTC. The event log test expects this moment as the time
// cell of a row that carries no logTime, so changing the value means changing that cell text as
// well.
constexpr int64_t kProbeStart = 1798329600;

// Drives the dialog without a modal loop: Open fills its members and calls OnInitDialog, and the
// tests then call the handlers (OnShow, OnCsvOut, OnColumnClick) directly. File choosers, clock
// and program folder are replaced process-wide, so SetUp and TearDown must stay a matching pair.
class RmonReportDialog : public ::testing::Test {
protected:
    // Runs before the first fixture object is constructed. m_probe is a member and is built before
    // SetUp, so whatever it needs from the application must already be started here.
    static void SetUpTestSuite() { StartRmonReportTestApp(); }
    void SetUp() override {
        m_folder = std::make_unique<testsupport::TempDir>();
        for (const char* sub : {"config", "log", "Tmp"})
            mkdir(m_folder->File(sub).c_str(), 0755);
        // The folder must exist first: the program folder and the configuration path both point
        // into it, and the tests write their exports there.
        platform::SetProgramFolder(m_folder->Path());
        // The final 1 overwrites an inherited value, so code that follows the XDG convention looks
        // in the test's folder and not in the user's own configuration.
        setenv("XDG_CONFIG_HOME", m_folder->File("config").c_str(), 1);
        // The document's clock stands still exactly one day after the probe start (1798416000), so
        // the results do not depend on the day the tests run.
        CVIRELDoc::SetClock([] { return kProbeStart + 86400; });
        m_app = std::make_unique<CFakeScreenHost>();
        // The path is read when the chooser is called, not when it is installed, so a test sets
        // m_strSavePath just before each export.
        m_app->m_saveFileChooser = [this](const QString& name) {
            m_offered.push_back(name);
            return m_strSavePath;
        };
        SetLogsFileChoosers(
            [this](QWidget*, const tagFileRequest& r) {
                // This chooser adds two entries, first the proposed name and then the title. The
                // bitmap check counts back from the end of m_offered and depends on that order.
                m_offered.push_back(r.strInitial);
                m_offered.push_back(r.strTitle);
                return m_strSavePath;
            },
            {});
    }
    // The chooser lambdas capture this fixture, so they are removed before it goes away. The
    // folder is released last, after the objects that were set up over it.
    void TearDown() override {
        SetLogsFileChoosers({}, {});
        m_app.reset();
        CVIRELDoc::SetClock(nullptr);
        m_folder.reset();
    }

    // Kind, result text, source and start time are assigned before OnInitDialog because the dialog
    // builds its list and first chart from them there. strSource is the index prefix of the
    // control row, with its dot, such as "1.".
    std::unique_ptr<CRMonRepDlg> Open(int nKind, const std::string& strResult = "",
                                      const std::string& strSource = "") {
        auto dlg = std::make_unique<CRMonRepDlg>();
        dlg->m_nKind = nKind;
        dlg->m_strResult = strResult;
        dlg->m_strSource = strSource;
        dlg->m_tProbeStart = kProbeStart;
        // Kinds from kRmonHosts on take their lines from the probe screen and get m_probe; the
        // kinds before it work from strResult and get a null pointer.
        dlg->m_pProbeDlg = nKind >= kRmonHosts ? &m_probe : nullptr;
        dlg->OnInitDialog();
        return dlg;
    }
    // Goes through ListCells, so the values come back in the order the list currently has, which
    // is what the sorting test compares. nColumn must lie within the row, as the index is not
    // checked.
    static std::vector<std::string> Column(const CRMonRepDlg& dlg, int nColumn) {
        std::vector<std::string> out;
        for (const auto& row : dlg.ListCells())
            out.push_back(row[static_cast<size_t>(nColumn)]);
        return out;
    }
    static void Choose(CRMonRepDlg& dlg, int nChoice) {
        dlg.m_pChartChoice->setCurrentIndex(nChoice);
        dlg.OnShow();
    }
    // CSV cells of one line (quoted cells, doubled quotes inside).
    static std::vector<std::string> CsvCells(const std::string& line) {
        // Two states suffice: inside quotes a comma is text, outside it ends the cell. The line
        // "1","a, b" therefore gives the two cells 1 and a, b.
        std::vector<std::string> cells;
        std::string cell;
        bool bQuoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (bQuoted) {
                // The doubled quote has to be tested before the closing quote, otherwise "a""b"
                // would end after a. The length check covers a quote that is the last character of
                // the line.
                if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                    cell += line[++i];
                else if (c == '"')
                    bQuoted = false;
                else
                    cell += c;
            } else if (c == '"') {
                bQuoted = true;
            } else if (c == ',') {
                cells.push_back(cell);
                cell.clear();
            } else {
                cell += c;
            }
        }
        // The last cell has no comma after it and is added here; an empty line thus gives one
        // empty cell.
        cells.push_back(cell);
        return cells;
    }
    // Splits the raw bytes first and decodes each line afterwards; CR and LF cannot be trail bytes
    // in code page 932, so no character is cut. Text after the last CRLF is not returned, so a
    // missing final line end shows up as a missing line.
    static std::vector<std::string> CsvLines(const std::string& bytes) {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t at = bytes.find("\r\n"); at != std::string::npos;
             start = at + 2, at = bytes.find("\r\n", start))
            lines.push_back(charset::Cp932ToUtf8(bytes.substr(start, at - start)));
        return lines;
    }

    std::unique_ptr<testsupport::TempDir> m_folder;
    std::unique_ptr<CFakeScreenHost> m_app;
    // Open hands out the address of this member, so a dialog must not outlive the test body that
    // opened it.
    CRmonDlg m_probe;
    QString m_strSavePath;
    // What the choosers were offered, in call order. It stays empty as long as no export asks for
    // a file, which the test with empty tables relies on.
    std::vector<QString> m_offered;
};

// Two data sources: the first has traffic and no errors, the second has nothing but one CRC error,
// which is what gives it the HIGH icon.
const char* const kStats = "etherStatsDataSource.1=ifIndex.1\n"
                           "etherStatsDataSource.2=ifIndex.2\n"
                           "etherStatsOctets.1=Counter32: 1000\n"
                           "etherStatsPkts.1=Counter32: 10\n"
                           "etherStatsCRCAlignErrors.2=Counter32: 1\n";

TEST_F(RmonReportDialog, StatisticsOffersItsChartsAndExportsCsvAndBitmap) {
    auto dlg = Open(kRmonStatistics, kStats);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("RMONレポート"));
    ASSERT_EQ(dlg->m_pChartChoice->count(), 4);
    EXPECT_EQ(dlg->m_pChartChoice->itemText(3), QStringLiteral("パケットサイズ別"));
    ASSERT_EQ(dlg->m_pList->topLevelItemCount(), 2);
    EXPECT_EQ(dlg->m_pList->columnCount(), 18);
    EXPECT_EQ(dlg->m_pList->topLevelItem(1)->data(0, kRmonIconNameRole).toString(),
              QStringLiteral("HIGH"));
    // Checked before any choice is made: opening the dialog already draws the first chart.
    EXPECT_EQ(dlg->m_pChart->GetHeaderText(), "データソース別バイト数");
    const char* const headers[] = {"データソース別バイト数", "データソース別パケット数",
                                   "エラー種類別割合", "パケットサイズ別割合"};
    // Counts down from 3 because chart 0 is already showing; this way the first step, too, has to
    // change the header.
    for (int i = 3; i >= 0; --i) {
        Choose(*dlg, i);
        EXPECT_EQ(dlg->m_pChart->GetHeaderText(), headers[i]);
    }

    m_strSavePath = QString::fromStdString(m_folder->File("stat.csv"));
    dlg->OnCsvOut();
    EXPECT_EQ(m_offered.back(), QStringLiteral("RMONSTAT.CSV"));
    const std::vector<std::string> lines =
        CsvLines(testsupport::ReadFileBytes(m_strSavePath.toStdString()));
    // Report title, column titles and two data rows.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "\"RMON統計情報\"");
    EXPECT_EQ(CsvCells(lines[1])[1], "データソース");
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(CsvCells(lines[i]).size(), 18u) << lines[i];
    EXPECT_EQ(CsvCells(lines[2])[2], "1000");

    m_strSavePath = QString::fromStdString(m_folder->File("chart.bmp"));
    // Nothing in this test shows the dialog, so it is given a definite size before its chart is
    // saved.
    dlg->resize(800, 600);
    dlg->OnSaveGraph();
    EXPECT_EQ(m_offered[m_offered.size() - 2], QStringLiteral("無題"));
    EXPECT_EQ(m_offered.back(), QStringLiteral("グラフを画像保存"));
    // QImage is null when the file is absent or cannot be decoded, so this covers both the writing
    // and the format.
    QImage image(m_strSavePath);
    EXPECT_FALSE(image.isNull());
}

TEST_F(RmonReportDialog, EventLogCsvQuotesProbeText) {
    // The first description holds a comma and angle brackets, to be kept as plain text in the list
    // and the CSV. The second row has no description and must still come out with four cells.
    const std::string text = "logEventIndex.1.1=INTEGER: 1\n"
                             "logIndex.1.1=INTEGER: 1\n"
                             "logDescription.1.1=STRING: \"a, <b>x</b>\"\n"
                             "logEventIndex.1.2=INTEGER: 1\n"
                             "logIndex.1.2=INTEGER: 2\n";
    auto dlg = Open(kRmonEventLog, text);
    EXPECT_EQ(dlg->m_pList->topLevelItem(0)->text(3), QStringLiteral("a, <b>x</b>"));
    m_strSavePath = QString::fromStdString(m_folder->File("log.csv"));
    dlg->OnCsvOut();
    const std::vector<std::string> lines =
        CsvLines(testsupport::ReadFileBytes(m_strSavePath.toStdString()));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "\"RMONイベントログ\"");
    EXPECT_EQ(CsvCells(lines[2]),
              (std::vector<std::string>{"1", "1", "2026/12/27 00:00:00", "a, <b>x</b>"}));
    EXPECT_EQ(CsvCells(lines[3]).size(), 4u);
    Choose(*dlg, 1);
    EXPECT_EQ(dlg->m_pChart->GetHeaderText(), "ログ種類別統計");
}

TEST_F(RmonReportDialog, ColumnClicksSortByTheKindsColumnTypeAndReverse) {
    m_probe.m_ProtocolNames = {{"3", "ip"}, {"7", "http"}};
    m_probe.m_NlHostTableLines = {
        "nlHostInPkts.1.0.3.4.10.0.0.9=Gauge32: 10",
        "nlHostInPkts.1.0.3.4.10.0.0.10=Gauge32: 9",
        "nlHostInPkts.1.0.3.4.9.0.0.1=Gauge32: 100",
    };
    auto dlg = Open(kRmonNlHosts, "", "1.");
    dlg->OnColumnClick(1);
    const std::vector<std::string> first = Column(*dlg, 1);
    dlg->OnColumnClick(1);
    const std::vector<std::string> second = Column(*dlg, 1);
    std::vector<std::string> ascending = {"9.0.0.1", "10.0.0.9", "10.0.0.10"};
    std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
    // The direction of the first click is left open; what counts is that the second click on the
    // same column gives the exact reverse.
    EXPECT_TRUE((first == ascending && second == descending) ||
                (first == descending && second == ascending));
    dlg->OnColumnClick(2); // real numbers: 9 < 10 < 100
    const std::vector<std::string> counts = Column(*dlg, 2);
    EXPECT_TRUE(counts == (std::vector<std::string>{"9", "10", "100"}) ||
                counts == (std::vector<std::string>{"100", "10", "9"}));
    // The TOP chart ranks what the list shows, whatever its order.
    Choose(*dlg, 0);
    EXPECT_EQ(dlg->m_pChart->GetDataSeries(0)->GetAt(0)->m_strCaption,
              "9.0.0.1の受信パケット(100パケット)");
}

TEST_F(RmonReportDialog, MatrixChoicesAndTypedTextThatNamesNoEntry) {
    m_probe.m_MatrixSDTableLines = {
        "matrixSDSourceAddress.1.6.0.0.0.0.0.1.6.0.0.0.0.0.2=Hex-STRING: 00 00 00 00 00 01",
        "matrixSDDestAddress.1.6.0.0.0.0.0.1.6.0.0.0.0.0.2=Hex-STRING: 00 00 00 00 00 02",
        "matrixSDPkts.1.6.0.0.0.0.0.1.6.0.0.0.0.0.2=Counter32: 4",
    };
    auto dlg = Open(kRmonMatrix, "", "1.");
    ASSERT_EQ(dlg->m_pList->topLevelItemCount(), 1);
    EXPECT_EQ(dlg->m_pChart->GetHeaderText(), "マトリックス別パケット数 TOP50");
    Choose(*dlg, 2);
    EXPECT_EQ(dlg->m_pChart->GetHeaderText(), "MACマトリックス");
    // Text that matches no entry sets m_nChart to -1 and leaves the previous chart standing, hence
    // the unchanged header below.
    dlg->m_pChartChoice->setEditText(QStringLiteral("なし"));
    dlg->OnShow();
    EXPECT_EQ(dlg->m_nChart, -1);
    EXPECT_EQ(dlg->m_pChart->GetHeaderText(), "MACマトリックス");

    auto map = Open(kRmonAddressMap);
    ASSERT_EQ(map->m_pChartChoice->count(), 1);
    // With a single choice the typed text does not matter: the address map is drawn even for x.
    map->m_pChartChoice->setEditText(QStringLiteral("x"));
    map->OnShow();
    EXPECT_EQ(map->m_pChart->GetHeaderText(), "アドレスマップ");
}

TEST_F(RmonReportDialog, EmptyOrMissingTablesGiveEmptyListsAndCharts) {
    m_strSavePath = QString::fromStdString(m_folder->File("empty.csv"));
    for (int nKind = 0; nKind < kRmonKindCount; ++nKind) {
        auto dlg = Open(nKind, "", "1.");
        EXPECT_EQ(dlg->m_pList->topLevelItemCount(), 0) << nKind;
        EXPECT_GT(dlg->m_pList->columnCount(), 2) << nKind;
        for (int c = 0; c < dlg->m_pChartChoice->count(); ++c) {
            Choose(*dlg, c);
            // The first event log chart has its 168 points even without a single log row; the
            // other charts must have none.
            const int nPoints = dlg->m_nKind == kRmonEventLog && c == 0 ? 168 : 0;
            int n = 0;
            for (int s = 0; s < dlg->m_pChart->GetCount(); ++s)
                n += dlg->m_pChart->GetDataSeries(s)->GetCount();
            EXPECT_EQ(n, nPoints) << nKind << " " << c;
        }
        dlg->OnCsvOut(); // writes nothing for an empty list
        // Listing again without a probe screen must give an empty list and not follow the null
        // pointer.
        dlg->m_pProbeDlg = nullptr;
        dlg->ListHosts();
        EXPECT_EQ(dlg->m_pList->topLevelItemCount(), 0);
    }
    // ReadFileBytes is expected to give no bytes for a file that was not written, and the empty
    // m_offered shows that no kind even asked for a name.
    EXPECT_TRUE(testsupport::ReadFileBytes(m_strSavePath.toStdString()).empty());
    EXPECT_TRUE(m_offered.empty());
}

} // namespace
