#pragma once
// The pictures of the MIB browser's image pane, drawn here: 196 the running animation (seven
// frames), 197 finished without rows, 200 idle, 203 finished with rows. 128 by 48 pixels.
#include <QPixmap>

inline constexpr int kMibBrowserFrames = 7;

QPixmap MibBrowserPicture(int nId, int nFrame = 0);
