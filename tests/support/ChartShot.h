#pragma once
// Screenshots of chart screens for the documentation: with ORVALE_CHART_SHOTS naming a folder,
// the widget is drawn at the given size into <folder>/<name>.png; otherwise nothing happens, so
// the tests that call this run as usual (tools/chart-shots.sh sets the folder).
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QWidget>

#include <cstdlib>

namespace testsupport {

inline void SaveChartShot(QWidget& w, const char* pszName, int nWidth = 1000, int nHeight = 720) {
    const char* pszDir = std::getenv("ORVALE_CHART_SHOTS");
    if (!pszDir || !*pszDir)
        return;
    w.resize(nWidth, nHeight);
    QApplication::processEvents();
    QDir().mkpath(QString::fromLocal8Bit(pszDir));
    w.grab().save(QDir(QString::fromLocal8Bit(pszDir))
                      .filePath(QString::fromUtf8(pszName) + QStringLiteral(".png")));
}

} // namespace testsupport
