#pragma once
// The panel palette (16 colours; 8 is black again) and the value-to-state mapping.
#include <cstdint>
#include <string_view>

struct tagPanelRgb {
    int r, g, b;
};

// The palette colour of an index; indexes outside 0..15 wrap into the palette.
tagPanelRgb PanelColor(int index);

// "=:1:10;=:2:12;" style mapping: first matching entry wins; entries with a negative
// threshold that do not match give the fallback; a rest without ";" ends with state 0.
int MapValueToState(int value, std::string_view mapping);
