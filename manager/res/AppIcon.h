#pragma once
// The manager's own icon (resource 121): painted, so no picture file is needed.
#include <QIcon>

QIcon VirelAppIcon();
