#pragma once
// The panel viewer's pictures, drawn here: the event level icons (green, yellow, red) and the
// program icon.
#include <QIcon>

QIcon EventLevelIcon(int nLevel);
QIcon TrovisProgramIcon();
