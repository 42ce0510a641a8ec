#pragma once
// One item of the map canvas: an object (NODE, WAN, SUBNET), one tap of a BUS or RING, or an
// extent marker. Items hold names and tap ids only; the objects are looked up again by them.
#include <QRect>
#include <QStaticText>

#include <cstdint>
#include <optional>
#include <string>

struct tagMapItem {
    // Item values: 0 object item, -1 extent marker, anything else the tap id.
    static constexpr int32_t kObject = 0;
    static constexpr int32_t kMarker = -1;

    std::string strText;
    int nImage = -1;
    int32_t x = 0; // top-left corner of the 32x32 icon, map coordinates
    int32_t y = 0;
    int32_t nValue = kObject;
    bool bSelected = false;
    // The label cut to the label width and laid out for the canvas's font, made when first
    // drawn; the width of its rectangle (0: no label).
    std::optional<QStaticText> label{};
    int nLabelWidth = 0;

    bool IsObject() const { return nValue == kObject; }
    bool IsTap() const { return nValue != kObject && nValue != kMarker; }
    bool IsMarker() const { return nValue == kMarker; }

    // The icon part of the item (wider than the icon, as the state square needs).
    QRect IconRect() const { return QRect(x - 6, y - 2, 44, 36); }
};
