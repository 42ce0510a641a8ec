#pragma once
// The viewer's icons, drawn here: the three event level icons (0 information green, 1 change
// yellow, 2 failure red) and the program icon.
#include <QIcon>

QIcon TrafficEventIcon(int nLevel);
QIcon TrafficAppIcon();
