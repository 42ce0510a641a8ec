// RMON report building on 5,000 matrix rows: the list builder, the TOP50 and matrix-map chart
// builders (each drawn once), and the report dialog opening on them beside filling the
// same list with no chart.
//
//   QT_QPA_PLATFORM=offscreen build/bench/rmon/bench_rmon_reports [runs]
#include "common/chart/CChartCtrl.h"
#include "manager/rmon/CRMonRepDlg.h"
#include "manager/rmon/CRmonDlg.h"
#include "manager/rmon/RmonMapCharts.h"
#include "manager/rmon/RmonTopCharts.h"
#include "manager/rmon/logic/RmonDistributionLists.h"
#include "manager/rmon/logic/RmonReportKinds.h"

#include <QApplication>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The walk lines of a matrixSDTable of control row 1 with nRows conversations among 400 hosts.
std::vector<std::string> MatrixLines(int nRows) {
    std::vector<std::string> lines;
    char buf[256];
    for (int i = 0; i < nRows; ++i) {
        // The source runs through the 400 hosts and the destination moves on by one each round:
        // row 0 is 0 to 1, row 399 is 399 to 0, row 400 is 0 to 2. No pair repeats and no host
        // talks to itself until row 159,600.
        const int s = i % 400;
        const int d = (i / 400 + s + 1) % 400;
        char src[32], dst[32];
        std::snprintf(src, sizeof src, "00 00 5E 00 %02X %02X", s / 256, s % 256);
        std::snprintf(dst, sizeof dst, "00 00 5E 00 %02X %02X", d / 256, d % 256);
        // The index repeats both addresses in decimal, each after its length 6, so it must agree
        // with the hex text above: host 300 is 01 2C there and 1.44 here.
        std::snprintf(buf, sizeof buf, "1.6.0.0.94.0.%d.%d.6.0.0.94.0.%d.%d", s / 256, s % 256,
                      d / 256, d % 256);
        const std::string index = buf;
        lines.push_back("matrixSDSourceAddress." + index + "=Hex-STRING: " + std::string(src));
        lines.push_back("matrixSDDestAddress." + index + "=Hex-STRING: " + std::string(dst));
        // The remainder scatters the packet counts out of row order (row 1430 gets 3), while the
        // octets rise steadily to 4,884,023 in row 4999.
        lines.push_back("matrixSDPkts." + index + "=Counter32: " + std::to_string(i * 7 % 10007));
        lines.push_back("matrixSDOctets." + index + "=Counter32: " + std::to_string(i * 977));
        lines.push_back("matrixSDErrors." + index + "=Counter32: 0");
    }
    return lines;
}

// Returns the shortest wall time in milliseconds. Whatever the callable assigns through its
// captures stays from the last run; with nRuns below 1 it is not called and 1e18 comes back.
double Best(int nRuns, const std::function<void()>& run) {
    double best = 1e18;
    for (int i = 0; i < nRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                      .count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1. At least one run is needed because
    // the first measurement also fills the table used further down.
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QApplication app(argc, argv);
    // Has to follow the QApplication constructor, which on Unix sets the locale from the
    // environment and could bring in a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    const int nRows = 5000;

    // Never shown; it only holds the walk lines, which the list builder and the report dialogs
    // both get by pointer. It must therefore outlive them.
    CRmonDlg probe;
    probe.m_MatrixSDTableLines = MatrixLines(nRows);
    tagRmonTableInput input;
    input.pLines = &probe.m_MatrixSDTableLines;
    // The leading part of each generated index, control row 1 with its dot. The dialog below is
    // given the same string.
    input.strSource = "1.";

    tagRmonReportTable table;
    const double dList = Best(nRuns, [&] { table = ListRmonMatrix(input); });
    // The charts take bare cells, so these are copied out once, outside the timed parts.
    RmonListCells cells;
    for (const tagRmonReportRow& row : table.rows)
        cells.push_back(row.cells);

    CChartCtrl chart;
    chart.resize(800, 400);
    // A hidden widget is not painted, so the chart must be visible for repaint to draw. Unlike
    // update, repaint draws before it returns and so falls within the measured time.
    chart.show();
    const double dTop = Best(nRuns, [&] {
        ChartRmonTopMatrix(chart, cells, 0);
        chart.repaint();
    });
    const double dMap = Best(nRuns, [&] {
        ChartRmonMatrixMap(chart, cells);
        chart.repaint();
    });

    // The dialog as the probe screen opens it, shown with its first chart, and the same list
    // built and shown alone.
    auto open = [&](bool bMap) {
        // Being local, the dialog is built and destroyed in each run, and both are timed.
        CRMonRepDlg dlg;
        dlg.m_nKind = kRmonMatrix;
        dlg.m_pProbeDlg = &probe;
        dlg.m_strSource = "1.";
        dlg.OnInitDialog();
        dlg.show();
        // Handles the pending show and paint events now, so that the first drawing is counted.
        QApplication::processEvents();
        if (bMap) {
            // The map follows the complete opening, so this figure contains the work of the plain
            // one.
            dlg.ChartMatrixMap();
            QApplication::processEvents();
        }
    };
    const double dOpen = Best(nRuns, [&] { open(false); });
    const double dOpenMap = Best(nRuns, [&] { open(true); });
    const double dFill = Best(nRuns, [&] {
        QTreeWidget list;
        QStringList titles;
        for (const std::string& t : table.titles)
            titles << QString::fromStdString(t);
        list.setHeaderLabels(titles);
        // The rows are gathered first and added in one call, sparing the tree an insertion for
        // each. The tree then owns the items and deletes them with itself.
        QList<QTreeWidgetItem*> items;
        // Builds the rows again rather than using table, so the list builder's time is included
        // here.
        for (const tagRmonReportRow& row : ListRmonMatrix(input).rows) {
            auto* p = new QTreeWidgetItem();
            for (size_t c = 0; c < row.cells.size(); ++c)
                p->setText(static_cast<int>(c), QString::fromStdString(row.cells[c]));
            items.append(p);
        }
        list.addTopLevelItems(items);
        list.resize(800, 300);
        list.show();
        QApplication::processEvents();
    });

    // Prints the number of rows the builder returned, not nRows, so any difference would show.
    std::printf("matrix rows %d, best of %d runs\n", static_cast<int>(table.rows.size()), nRuns);
    std::printf("  list builder (walk lines to rows)     %8.1f ms\n", dList);
    std::printf("  TOP50 chart builder, drawn            %8.1f ms\n", dTop);
    std::printf("  matrix map builder, drawn             %8.1f ms\n", dMap);
    std::printf("  report dialog shown (list + TOP50)    %8.1f ms\n", dOpen);
    std::printf("  report dialog shown, then matrix map  %8.1f ms\n", dOpenMap);
    std::printf("  same list built and shown, no chart   %8.1f ms\n", dFill);
    return 0;
}
