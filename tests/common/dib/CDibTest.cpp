// Loading and painting BMP files.
#include "common/dib/CDib.h"
#include "tests/support/TestPaths.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A BMP with a 40-byte header: colours-used as given, the colour table of `colours` entries,
// then the rows. The file header's pixel offset is deliberately wrong: it must not be used.
std::string Bmp(int w, int h, unsigned bits, unsigned coloursUsed, unsigned colours,
                const std::string& rows) {
    std::string info;
    Put32(info, 40);
    Put32(info, static_cast<std::uint32_t>(w));
    Put32(info, static_cast<std::uint32_t>(h));
    Put16(info, 1);
    Put16(info, bits);
    Put32(info, 0);
    Put32(info, static_cast<std::uint32_t>(rows.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, coloursUsed);
    Put32(info, 0);
    std::string table;
    for (unsigned i = 0; i < colours; ++i) {
        table += static_cast<char>(i * 10);  // blue
        table += static_cast<char>(i * 5);   // green
        table += static_cast<char>(255 - i); // red
        table += '\0';
    }
    std::string file = "BM";
    Put32(file, static_cast<std::uint32_t>(14 + info.size() + table.size() + rows.size()));
    Put32(file, 0);
    Put32(file, 9999);
    return file + info + table + rows;
}

class Dib : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "dib_test";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
    void SetUp() override {
        CDib::SetMessageHandler([this](const std::string& t) { m_messages.push_back(t); });
    }
    void TearDown() override { CDib::SetMessageHandler(nullptr); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = m_dir.File(name);
        EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
        return path;
    }

    testsupport::TempDir m_dir;
    std::vector<std::string> m_messages;
};

TEST_F(Dib, PalettesAndWhereThePixelRowsBegin) {
    // 8 bits, colours-used 0: 256 entries. Two pixels per row, 4-byte rows, bottom row first.
    const std::string rows = std::string("\x01\x02\0\0", 4) + std::string("\x03\x04\0\0", 4);
    CDib dib;
    ASSERT_TRUE(dib.Load(Write("a.bmp", Bmp(2, 2, 8, 0, 256, rows))));
    EXPECT_EQ(256, dib.Palette().size());
    EXPECT_EQ(2, dib.Width());
    EXPECT_TRUE(dib.IsValid());
    EXPECT_EQ(QColor(255 - 3, 15, 30), dib.Image().pixelColor(0, 0)); // top row = last stored
    EXPECT_EQ(QColor(255 - 1, 5, 10), dib.Image().pixelColor(0, 1));

    // Colours-used 16 with 8 bits: 16 entries, rows start 64 bytes after the header.
    CDib small;
    ASSERT_TRUE(small.Load(Write("b.bmp", Bmp(2, 2, 8, 16, 16, rows))));
    EXPECT_EQ(16, small.Palette().size());
    EXPECT_EQ(QColor(255 - 4, 20, 40), small.Image().pixelColor(1, 0));

    // 24 bits: no palette, still loads.
    const std::string rgb = std::string("\x10\x20\x30\x40\x50\x60\0\0", 8);
    CDib deep;
    ASSERT_TRUE(deep.Load(Write("c.bmp", Bmp(2, 1, 24, 0, 0, rgb))));
    EXPECT_TRUE(deep.Palette().isEmpty());
    EXPECT_EQ(QColor(0x30, 0x20, 0x10), deep.Image().pixelColor(0, 0));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(Dib, BadFilesLeaveTheHolderEmpty) {
    const std::string good = Bmp(2, 1, 24, 0, 0, std::string(8, '\x7f'));
    CDib dib;
    ASSERT_TRUE(dib.Load(Write("good.bmp", good)));

    std::string notBmp = good;
    notBmp[0] = 'X';
    EXPECT_FALSE(dib.Load(Write("x.bmp", notBmp)));
    EXPECT_FALSE(dib.IsValid()); // the bitmap loaded before went too
    ASSERT_TRUE(dib.Load(Write("good.bmp", good)));
    EXPECT_FALSE(dib.Load(Write("short.bmp", "BM\x10")));
    EXPECT_FALSE(dib.IsValid());
    EXPECT_FALSE(dib.Load(m_dir.File("none.bmp")));
    EXPECT_TRUE(m_messages.empty());

    // Negative height (top-down) and sizes beyond reason: the size message.
    EXPECT_FALSE(dib.Load(Write("neg.bmp", Bmp(2, -1, 24, 0, 0, std::string(8, 0)))));
    EXPECT_FALSE(dib.Load(Write("huge.bmp", Bmp(100000, 100000, 24, 0, 0, ""))));
    ASSERT_EQ(2u, m_messages.size());
    EXPECT_EQ("ビットマップデータが大きすぎます。", m_messages[0]);
    EXPECT_FALSE(dib.IsValid());

    // A file that stops inside its rows loads; the missing pixels are black.
    CDib cut;
    ASSERT_TRUE(cut.Load(Write("cut.bmp", Bmp(4, 4, 24, 0, 0, std::string(3, '\xff')))));
    EXPECT_EQ(QColor(255, 255, 255), cut.Image().pixelColor(0, 3));
    EXPECT_EQ(QColor(0, 0, 0), cut.Image().pixelColor(0, 0));
}

TEST_F(Dib, PaintsUnscaledOrStretched) {
    // 2 x 1: red, blue.
    const std::string rows = std::string("\0\0\xff\xff\0\0\0\0", 8);
    CDib dib;
    ASSERT_TRUE(dib.Load(Write("p.bmp", Bmp(2, 1, 24, 0, 0, rows))));
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::green);
    {
        QPainter p(&img);
        EXPECT_TRUE(dib.Paint(p, QRect(1, 1, 2, 1)));
    }
    EXPECT_EQ(QColor(255, 0, 0), img.pixelColor(1, 1));
    EXPECT_EQ(QColor(0, 0, 255), img.pixelColor(2, 1));
    EXPECT_EQ(QColor(0, 255, 0), img.pixelColor(3, 1));
    {
        QPainter p(&img);
        EXPECT_TRUE(dib.Paint(p, QRect(0, 0, 8, 4)));
    }
    // Stretched without blending: each source pixel covers half the width.
    EXPECT_EQ(QColor(255, 0, 0), img.pixelColor(3, 2));
    EXPECT_EQ(QColor(0, 0, 255), img.pixelColor(4, 2));

    CDib empty;
    QPainter p(&img);
    EXPECT_FALSE(empty.Paint(p, QRect(0, 0, 2, 2)));
}

} // namespace
