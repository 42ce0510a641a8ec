/*
 * Reads a BMP file into memory, decodes it into a 32-bit image and paints that image. Load keeps
 * the bytes after the file header, checks the size and hands over to Decode, which fills the
 * palette and the image from those bytes. Paint then draws the decoded image and never goes back
 * to the pixel rows. The message handler is the one piece of state shared by all bitmaps.
 */
#include "common/dib/CDib.h"

#include <QPainter>
#include <QRect>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// A function-local static is built on first use, so a handler can be set even while other static
// objects are being initialised.
CDib::MessageHandler& Handler() {
    static CDib::MessageHandler handler;
    return handler;
}

void ShowMessage(const std::string& text) {
    if (Handler())
        Handler()(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

// Bytes beyond the end of the block read as 0: a short file paints black rather than reading
// past its end.
struct Reader {
    const std::vector<unsigned char>& b;
    unsigned Byte(size_t at) const { return at < b.size() ? b[at] : 0u; }
    // Values are put together byte by byte, low byte first, so neither alignment nor the machine's
    // byte order matters: 28 00 hex gives 40.
    unsigned U16(size_t at) const { return Byte(at) | (Byte(at + 1) << 8); }
    std::uint32_t U32(size_t at) const {
        return static_cast<std::uint32_t>(U16(at)) |
               (static_cast<std::uint32_t>(U16(at + 2)) << 16);
    }
};

constexpr const char* kTooLarge = "ビットマップデータが大きすぎます。";

} // namespace

void CDib::SetMessageHandler(MessageHandler handler) {
    // An empty function brings back the output to stderr.
    Handler() = std::move(handler);
}

void CDib::Clear() {
    m_block.clear();
    m_nWidth = 0;
    m_nHeight = 0;
    // Decode appends to the palette, so it has to be empty before each load.
    m_palette.clear();
    m_image = QImage();
}

bool CDib::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    Clear();

    unsigned char fileHeader[14];
    in.read(reinterpret_cast<char*>(fileHeader), sizeof fileHeader);
    if (in.gcount() < 14 || fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return false;
    // Reading goes on after the 14 header bytes, so offsets in the block count from the bitmap
    // header, not from the start of the file.
    std::vector<unsigned char> block((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (in.bad() || block.size() < 12)
        return false;

    const Reader r{block};
    const std::uint32_t headerSize = r.U32(0);
    // 64 bits hold the product of any two 32-bit sizes, so the comparison with kMaxPixels cannot
    // overflow.
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (headerSize == 40) {
        width = static_cast<std::int32_t>(r.U32(4));
        height = static_cast<std::int32_t>(r.U32(8));
    } else {
        width = r.U16(4);
        height = r.U16(6);
    }
    // Negative sizes (a top-down bitmap included) and sizes no one can hold are refused alike.
    if (width < 0 || height < 0 || width * height > kMaxPixels) {
        ShowMessage(kTooLarge);
        return false;
    }
    // Decode works on the members, so block and size are stored first; if it fails, Clear takes
    // them back. The local reader r refers to the moved block and must not be used from here on.
    m_block = std::move(block);
    m_nWidth = static_cast<std::int32_t>(width);
    m_nHeight = static_cast<std::int32_t>(height);
    if (!Decode()) {
        Clear();
        return false;
    }
    return true;
}

bool CDib::Decode() {
    const Reader r{m_block};
    const std::uint32_t headerSize = r.U32(0);
    const bool info = headerSize == 40;
    const unsigned bitCount = info ? r.U16(14) : r.U16(10);
    const std::uint32_t compression = info ? r.U32(16) : 0;

    unsigned colours = 0;
    // A count given in the 40-byte header wins over the one that follows from the bit depth.
    if (info && r.U32(32) != 0)
        colours = r.U32(32) & 0xFFFFu;
    else if (bitCount == 1)
        colours = 2;
    else if (bitCount == 4)
        colours = 16;
    else if (bitCount == 8)
        colours = 256;
    // Table entries are stored blue, green, red; the 40-byte header's entries have a fourth byte,
    // which is skipped.
    const size_t entry = info ? 4 : 3;
    const size_t tableAt = info ? 40 : 12;
    for (unsigned i = 0; i < colours; ++i) {
        const size_t at = tableAt + i * entry;
        m_palette.push_back(qRgb(static_cast<int>(r.Byte(at + 2)), static_cast<int>(r.Byte(at + 1)),
                                 static_cast<int>(r.Byte(at))));
    }
    const size_t pixelsAt = tableAt + colours * entry;

    // The image stays null here, so Paint returns false although Load succeeded and the palette is
    // filled.
    if (m_nWidth == 0 || m_nHeight == 0)
        return true; // loads, but holds nothing to paint

    // Masks of 16- and 32-bit pixels: given after the header for BI_BITFIELDS, else 5-5-5 / 8-8-8.
    std::uint32_t masks[3] = {0, 0, 0};
    size_t rowsAt = pixelsAt;
    if (compression == 3 && info) {
        masks[0] = r.U32(40);
        masks[1] = r.U32(44);
        masks[2] = r.U32(48);
        // The three masks take bytes 40 to 51, so without a colour table the rows start at 52.
        if (colours == 0)
            rowsAt = 52;
    } else if (compression != 0) {
        return false; // run-length compressed bitmaps are not supported
    } else if (bitCount == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bitCount == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return false;

    // Scales one colour field to 0..255. For mask 0x7C00 the shift is 10 and the maximum 31, so
    // pixel 0x4000 holds 16 and gives 16 * 255 / 31 = 131. A zero mask must return early, since
    // the search for its lowest set bit would never end.
    auto channel = [](std::uint32_t pixel, std::uint32_t mask) -> int {
        if (mask == 0)
            return 0;
        int shift = 0;
        while (((mask >> shift) & 1u) == 0)
            ++shift;
        const std::uint32_t max = mask >> shift;
        return static_cast<int>(((pixel & mask) >> shift) * 255u / max);
    };

    // Rows are padded to a multiple of four bytes: 10 pixels of 24 bits need 30 bytes and take 32.
    const size_t stride = ((static_cast<size_t>(m_nWidth) * bitCount + 31) / 32) * 4;
    QImage image(m_nWidth, m_nHeight, QImage::Format_RGB32);
    for (int y = 0; y < m_nHeight; ++y) {
        // Rows are stored bottom-up.
        const size_t row = rowsAt + static_cast<size_t>(m_nHeight - 1 - y) * stride;
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < m_nWidth; ++x) {
            QRgb c = qRgb(0, 0, 0);
            if (bitCount <= 8) {
                const size_t bit = static_cast<size_t>(x) * bitCount;
                const unsigned byte = r.Byte(row + bit / 8);
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 reads the second
                // byte shifted by 4, and x = 3 the same byte shifted by 0. An index beyond the
                // palette leaves the pixel black.
                const unsigned index = (byte >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1u);
                if (index < static_cast<unsigned>(m_palette.size()))
                    c = m_palette[static_cast<int>(index)];
            } else if (bitCount == 24) {
                const size_t at = row + static_cast<size_t>(x) * 3;
                c = qRgb(static_cast<int>(r.Byte(at + 2)), static_cast<int>(r.Byte(at + 1)),
                         static_cast<int>(r.Byte(at)));
            } else {
                const std::uint32_t pixel = bitCount == 16
                                                ? r.U16(row + static_cast<size_t>(x) * 2)
                                                : r.U32(row + static_cast<size_t>(x) * 4);
                c = qRgb(channel(pixel, masks[0]), channel(pixel, masks[1]),
                         channel(pixel, masks[2]));
            }
            out[x] = c;
        }
    }
    // Stored only once all rows are done, so a refused format never leaves a partial image behind.
    m_image = std::move(image);
    return true;
}

bool CDib::Paint(QPainter& painter, const QRect& rect) const {
    if (m_block.empty() || m_image.isNull())
        return false;
    // Save and restore keep the changed render hint from reaching the caller's later drawing.
    painter.save();
    // Dropped pixels are dropped, not blended.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (rect.width() == m_nWidth && rect.height() == m_nHeight)
        painter.drawImage(rect.topLeft(), m_image);
    else
        painter.drawImage(rect, m_image);
    painter.restore();
    return true;
}
