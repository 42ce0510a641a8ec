/*
 * Turns chart series into a CSV file and sends a chart's picture to a bitmap file or the
 * clipboard. ExportChartCsv has ChartCsvBytes build the whole content in memory before asking for
 * a name, and then writes it in one step. The image functions take their picture from the chart
 * control itself and return no result.
 */
#include "manager/logs/ChartFiles.h"

#include "common/charset/Charset.h"
#include "common/chart/CChartCtrl.h"
#include "common/text/TextUtil.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/widgets/LogsDialogs.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/AtomicFile.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>

#include <algorithm>

std::string ChartCsvBytes(const std::string& strTitle, long long tNow,
                          const std::vector<ChartCsvLines>& series) {
    std::string text = text::CsvCell(strTitle) + "," +
                       text::CsvCell(FormatLocalTime(tNow, "%Y/%m/%d %H:%M:%S") + "に保存") +
                       "\r\n";
    // The longest series sets the row count. With series of 3 and 1 lines there are 3 rows, and
    // the second series fills its last two with blank pairs, which keeps later series in their
    // columns.
    size_t nRows = 0;
    for (const ChartCsvLines& lines : series)
        nRows = std::max(nRows, lines.size());
    for (size_t r = 0; r < nRows; ++r) {
        for (size_t s = 0; s < series.size(); ++s) {
            if (s)
                text += ",";
            if (r < series[s].size())
                text +=
                    text::CsvCell(series[s][r].first) + "," + text::CsvCell(series[s][r].second);
            else
                text += "\"\",\"\"";
        }
        text += "\r\n";
    }
    // Converted once at the end, so every cell is put together as UTF-8 before this point.
    return charset::Utf8ToCp932(text);
}

bool ExportChartCsv(QWidget* pParent, const std::string& strTitle,
                    const std::vector<ChartCsvLines>& series) {
    // Accepts one to eight series; other counts return false without a message.
    if (series.empty() || series.size() > 8)
        return false;
    // The time in the head line is taken here, before the file dialog opens, not when the user
    // confirms it.
    std::string bytes = ChartCsvBytes(strTitle, CVIRELDoc::Now(), series);
    QString path = LogsGetSaveFileName(
        pParent, {QStringLiteral("グラフをCSV保存"), QStringLiteral("CHARTEXPORT.CSV"),
                  QStringLiteral("CSV Files (*.csv)"), QStringLiteral("csv")});
    if (path.isEmpty())
        return false;
    if (!platform::WriteFileAtomic(path.toStdString(), bytes)) {
        VirelMessageBox(pParent, QStringLiteral("ファイルを作成できません。"), MB_OK);
        return false;
    }
    return true;
}

void SaveChartImage(CChartCtrl& chart) {
    QString path = LogsGetSaveFileName(
        chart.window(), {QStringLiteral("グラフを画像保存"), QStringLiteral("無題"),
                         QStringLiteral("Bitmap Files (*.bmp)"), QStringLiteral("bmp")});
    if (!path.isEmpty())
        chart.ExportBMPToFile(path.toStdString());
}

void CopyChartImage(CChartCtrl& chart) {
    if (QClipboard* pClipboard = QGuiApplication::clipboard())
        pClipboard->setPixmap(QPixmap::fromImage(chart.RenderImage()));
}
