/*
 * Shows a bitmap until a timer, a key or a mouse button ends it. All three ways meet in End, which
 * stops the timer and closes the window.
 */
#include "manager/shell/CSplash.h"

#include "platform/ProgramFolder.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

CSplash::CSplash() : CSplash(platform::ProgramPath("Bitmap\\setup.BMP"), 2) {}

CSplash::CSplash(std::string strBitmapPath, int nSeconds)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_strBitmapPath(std::move(strBitmapPath)), m_nSeconds(nSeconds) {
    // Closing deletes the object, so it has to be created with new, and a pointer from ShowSplash
    // goes stale once the splash ends.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("CSplash"));
}

bool CSplash::Create() {
    if (!m_dib.Load(m_strBitmapPath))
        return false;
    const QSize size = m_dib.Image().size();
    setFixedSize(size);
    if (QScreen* pScreen = QGuiApplication::primaryScreen()) {
        const QRect area = pScreen->geometry();
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    show();
    // Paints at once, as the event loop may not be running yet during start-up.
    repaint();
    m_nTimerId = startTimer(m_nSeconds * 1000);
    return true;
}

CSplash* CSplash::ShowSplash() {
    auto* pSplash = new CSplash;
    if (pSplash->Create())
        return pSplash;
    // A splash that failed to load was never shown, so no close will delete it.
    delete pSplash;
    return nullptr;
}

void CSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), m_dib.Image());
}

void CSplash::End() {
    if (m_nTimerId) {
        killTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    close();
}

void CSplash::timerEvent(QTimerEvent* pEvent) {
    if (pEvent->timerId() == m_nTimerId)
        End();
}

void CSplash::keyPressEvent(QKeyEvent* pEvent) {
    pEvent->accept();
    End();
}

void CSplash::mousePressEvent(QMouseEvent* pEvent) {
    pEvent->accept();
    End();
}
