#pragma once
// One BMP file held in memory and painted unscaled or stretched (nearest pixel, no blending)
// into a rectangle. The pixel rows are taken to begin right after the bitmap header and the
// colour table; the file header's own pixel offset is not used.
#include <QImage>
#include <QRgb>
#include <QVector>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class QRect;

class CDib {
public:
    CDib() = default;
    virtual ~CDib() = default;
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // Reads a BMP file; false when it cannot be opened or is no bitmap, the holder then empty.
    bool Load(const std::string& path);
    // Draws the whole bitmap into rect: pixel for pixel when rect has the bitmap's size, else
    // stretched. False (and nothing drawn) when the holder is empty.
    bool Paint(QPainter& painter, const QRect& rect) const;
    bool IsValid() const { return !m_block.empty() && m_nWidth != 0; }

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // The colours of the bitmap's colour table (empty when it has none).
    const QVector<QRgb>& Palette() const { return m_palette; }
    const QImage& Image() const { return m_image; }

    // "ビットマップデータが大きすぎます。" goes here; programs with windows show it in a
    // message box, without a handler it goes to stderr.
    using MessageHandler = std::function<void(const std::string& text)>;
    static void SetMessageHandler(MessageHandler handler);

    // Largest number of pixels a bitmap may have; larger ones are refused as too large.
    static constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

private:
    void Clear();
    bool Decode();

    std::vector<unsigned char> m_block; // the file after its 14-byte header
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    QVector<QRgb> m_palette;
    QImage m_image;
};
