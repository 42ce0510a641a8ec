#pragma once
// The far edge of a control of a resizable dialog at a new size, from the anchor recorded at
// the initial size: -1 keeps the distance to the client edge (the control stretches), -2 keeps
// the control's own extent, any other value names the control (by its id, the object name)
// whose near edge the far edge stays a fixed gap before.
class QWidget;

inline constexpr int kAnchorClientEdge = -1;
inline constexpr int kAnchorOwnSize = -2;

// The right edge (bVertical false) or the bottom edge (true) in client coordinates.
int ComputeAnchoredEdge(const QWidget* pDialog, bool bVertical, int nStart, int nAnchor, int nValue,
                        int nClientExtent);
