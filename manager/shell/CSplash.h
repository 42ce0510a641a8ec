#pragma once
// The start-up splash: a bitmap shown on top, centred, for a few seconds or until a key or a
// mouse button is pressed. It deletes itself when it ends.
#include "common/dib/CDib.h"

#include <QWidget>

#include <string>

class CSplash : public QWidget {
public:
    // The program folder's "Bitmap/setup.BMP" for 2 seconds.
    CSplash();
    CSplash(std::string strBitmapPath, int nSeconds);

    // Loads the bitmap and shows the splash; false when the bitmap cannot be loaded (the
    // caller then deletes the object and goes on without a splash).
    bool Create();
    // Starts a splash when the bitmap exists; the splash owns itself. nullptr without one.
    static CSplash* ShowSplash();

    std::string m_strBitmapPath;
    int m_nSeconds = 2;
    int m_nTimerId = 0;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    void End();

    CDib m_dib;
};
