// The splash on a real X server without a window manager, where nothing keeps a window on top
// but the order in which windows are raised.
#include "manager/shell/CMainFrame.h"
#include "manager/shell/CSplash.h"
#include "manager/shell/CVIRELApp.h"
#include "tests/manager/shell/ShellTestSupport.h"
#include "tests/support/EventLoopUtil.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>

namespace {

// The top-level windows of the X server, topmost first.
std::vector<unsigned long> StackingOrder() {
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"),
                   {QStringLiteral("-root"), QStringLiteral("-children")});
    std::vector<unsigned long> ids;
    if (!xwininfo.waitForFinished(10000))
        return ids;
    const QRegularExpression child(QStringLiteral("^\\s+0x([0-9a-f]+) "));
    for (const QString& line : QString::fromLocal8Bit(xwininfo.readAllStandardOutput()).split('\n'))
        if (const auto m = child.match(line); m.hasMatch())
            ids.push_back(m.captured(1).toULong(nullptr, 16));
    return ids;
}

} // namespace

class SplashStack : public ShellTest {};

TEST_F(SplashStack, WithoutAWindowManagerTheSplashLiesAboveTheMainWindow) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    std::filesystem::create_directories(Program("Bitmap"));
    QImage image(160, 90, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(QString::fromStdString(Program("Bitmap/setup.BMP")), "BMP"));
    WriteCp932("a.vrm", "NODE host1 100 100 PC\n{\nIPADDR 127.0.0.1\n}\n");

    CVIRELApp app;
    CVIRELApp::tagStartOptions options;
    options.bStartSnmp = false;
    ASSERT_TRUE(app.InitInstance({Program("a.vrm")}, options));
    CSplash* pSplash = nullptr;
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<CSplash*>(pWidget))
            pSplash = p;
    ASSERT_NE(pSplash, nullptr);
    // It stays until the test has looked, however slow the machine.
    pSplash->killTimer(pSplash->m_nTimerId);
    pSplash->m_nTimerId = 0;
    const unsigned long splash = pSplash->winId(), frame = app.GetMainFrame()->winId();

    std::vector<unsigned long> order;
    auto position = [&](unsigned long id) {
        return std::find(order.begin(), order.end(), id) - order.begin();
    };
    auto shown = [&](unsigned long id) { return position(id) < static_cast<long>(order.size()); };
    // Both windows mapped, and the requests of the start-up all carried out by the server.
    testsupport::RunUntil(
        [&] {
            order = StackingOrder();
            return shown(splash) && shown(frame) && position(splash) < position(frame);
        },
        5000);
    ASSERT_TRUE(shown(splash) && shown(frame));
    EXPECT_LT(position(splash), position(frame)) << "the splash lies under the main window";
    pSplash->close();
    app.ExitInstance();
}
