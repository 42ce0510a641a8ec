// The list helpers: column widths, sorting and the CSV export.
#include "common/charset/Charset.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/widgets/ListHelpers.h"
#include "tests/manager/shell/ShellTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTreeWidget>

namespace {

// Rows are added below those already in the list, so repeated calls build it up one row at a time.
void Fill(QTreeWidget& list, const std::vector<std::vector<std::string>>& rows) {
    for (const auto& row : rows) {
        auto* pItem = new QTreeWidgetItem();
        for (size_t i = 0; i < row.size(); ++i)
            pItem->setText(static_cast<int>(i), QString::fromStdString(row[i]));
        list.addTopLevelItem(pItem);
    }
}

// Reads the cells from top to bottom as the list holds them now, which after a sort is the sorted
// order.
std::vector<std::string> Column(QTreeWidget& list, int nColumn) {
    std::vector<std::string> out;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        out.push_back(list.topLevelItem(i)->text(nColumn).toStdString());
    return out;
}

} // namespace

class ShellLists : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_app = std::make_unique<CVIRELApp>();
        // Reset the process-wide direction: a sort with bit 0x80 is ascending.
        QTreeWidget list;
        InitListView(list, {"x"});
        SortListColumn(list, 0, 0x80);
        // The next sort without the bit is descending; one more makes it ascending again.
        SortListColumn(list, 0, 0);
    }
    std::unique_ptr<CVIRELApp> m_app;
};

TEST_F(ShellLists, ASelectedRowShowsItsText) {
    QTreeWidget list;
    list.resize(300, 150);
    InitListView(list, {"名前", "値"});
    // Both rows hold the same text, so what sets row 1 apart is its selection.
    Fill(list, {{"WWWWWW", "MMMMMM"}, {"WWWWWW", "MMMMMM"}});
    list.show();
    list.topLevelItem(1)->setSelected(true);
    QApplication::processEvents();
    const QImage image = list.viewport()->grab().toImage();
    const QRect row = list.visualItemRect(list.topLevelItem(1));
    // The row is filled with the highlight, and its text stands out of it.
    const QColor highlight = list.palette().color(QPalette::Highlight);
    // Looks at the first 150 pixels of the row. A row 18 pixels high has 2700 of them, of which
    // over 900 must have the exact highlight colour. Text pixels must differ from it by more than
    // 60 in lightness; blended pixels at the edges of letters may fall into neither count.
    int nHighlight = 0, nText = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x < row.left() + 150; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == highlight)
                ++nHighlight;
            else if (qAbs(c.lightness() - highlight.lightness()) > 60)
                ++nText;
        }
    EXPECT_GT(nHighlight, 150 * row.height() / 3);
    EXPECT_GT(nText, 20);
}

TEST_F(ShellLists, OneColumnFillsTheWindowAndTwoColumnsShareIt) {
    QTreeWidget one;
    one.resize(400, 200);
    InitListView(one, {"名前"});
    Fill(one, {{"a"}, {"b"}});
    AutoSizeColumns(one);
    // A single column is stretched to the window width less 32, so 368 here, although "a" needs
    // far less.
    EXPECT_EQ(one.columnWidth(0), 400 - 32);

    QTreeWidget two;
    two.resize(400, 200);
    InitListView(two, {"名前", "値"});
    // 200 letters would need much more than the window offers, so the first column is held at half
    // of 368, which is 184, and the second receives the remaining 184.
    Fill(two, {{std::string(200, 'w'), "1"}});
    AutoSizeColumns(two);
    EXPECT_EQ(two.columnWidth(0), (400 - 32) / 2) << "the first column never exceeds its share";
    EXPECT_EQ(two.columnWidth(1), 400 - 32 - (400 - 32) / 2);

    QTreeWidget wide;
    wide.resize(100, 200);
    InitListView(wide, {"名前"});
    // A lone column has no such limit: when its text needs more than 100 - 32 = 68 pixels, the
    // column follows the text.
    Fill(wide, {{std::string(100, 'w')}});
    AutoSizeColumns(wide);
    EXPECT_GT(wide.columnWidth(0), 100 - 32) << "content wider than the window";
}

TEST_F(ShellLists, SortDetectsTheKindOfAColumn) {
    struct {
        std::vector<std::string> cells;
        int nKind;
        std::vector<std::string> sorted;
    } cases[] = {
        {{"10", "9", "-3.5"}, 'c', {"-3.5", "9", "10"}},     // real
        {{"10", "9", "", "-3"}, 'c', {"-3", "", "9", "10"}}, // integer; empty counts as 0
        {{"10", "1.2.3", "9"}, 'c', {"1.2.3", "10", "9"}},   // two points: text
        {{"b", "10", "a"}, 'c', {"10", "a", "b"}},           // letters: text
        {{"10.0.0.10", "192.168.1.1", "10.0.0.2"}, 3, {"10.0.0.2", "10.0.0.10", "192.168.1.1"}},
        {{"x", "10.0.0.1"}, 3, {"10.0.0.1", "x"}}, // no address: last
        {{"ｱ", "あ", "A"}, 0, {"A", "あ", "ｱ"}},   // CP932 bytes: 41, 82A0, B1
    };
    for (const auto& c : cases) {
        QTreeWidget list;
        InitListView(list, {"v"});
        for (const auto& cell : c.cells)
            Fill(list, {{cell}});
        // Bit 0x80 is set so that each case sorts upwards, whatever direction the case before it
        // left behind.
        SortListColumn(list, 0, c.nKind | 0x80);
        EXPECT_EQ(Column(list, 0), c.sorted) << c.cells.front();
    }
}

TEST_F(ShellLists, SuccessiveSortsAlternateAcrossLists) {
    QTreeWidget a;
    QTreeWidget b;
    InitListView(a, {"v"});
    InitListView(b, {"v"});
    Fill(a, {{"2"}, {"1"}, {"3"}});
    Fill(b, {{"2"}, {"1"}, {"3"}});
    SortListColumn(a, 0, 1);
    EXPECT_EQ(Column(a, 0), (std::vector<std::string>{"1", "2", "3"}));
    // This list has never been sorted, yet it comes out descending: the direction is shared by the
    // process, and the sort of the first list has just used the ascending turn.
    SortListColumn(b, 0, 1);
    EXPECT_EQ(Column(b, 0), (std::vector<std::string>{"3", "2", "1"})) << "another list";
    // The bit forces ascending and also sets the shared direction, so the plain sort after it is
    // descending.
    SortListColumn(a, 0, 1 | 0x80);
    EXPECT_EQ(Column(a, 0), (std::vector<std::string>{"1", "2", "3"})) << "0x80: ascending";
    SortListColumn(a, 0, 1);
    EXPECT_EQ(Column(a, 0), (std::vector<std::string>{"3", "2", "1"}));
}

TEST_F(ShellLists, CsvHasTheTitleTheColumnsAndOneLineOfQuotedCellsPerRow) {
    QTreeWidget list;
    InitListView(list, {"名前  ", "値"});
    // A quote inside a cell is doubled. The comma needs no special care because the cells are
    // always written in quotes, empty ones included.
    Fill(list, {{"a", "1"}, {"say \"hi\", ok", "2"}, {"", "日本語"}});
    const std::string bytes = ListCsvBytes("ORVALEログ", list);
    EXPECT_EQ(charset::Cp932ToUtf8(bytes), "\"ORVALEログ\"\r\n"
                                           "\"名前  \",\"値\"\r\n"
                                           "\"a\",\"1\"\r\n"
                                           "\"say \"\"hi\"\", ok\",\"2\"\r\n"
                                           "\"\",\"日本語\"\r\n");
    // Going to UTF-8 and back must give the same bytes, so nothing was lost or replaced on the
    // way.
    EXPECT_EQ(bytes, charset::Utf8ToCp932(charset::Cp932ToUtf8(bytes))) << "written as CP932";
}

TEST_F(ShellLists, SaveAsCsvWritesTheChosenFileAndNothingForAnEmptyListOrCancel) {
    QTreeWidget list;
    InitListView(list, {"v"});
    int nAsked = 0;
    std::string strOffered;
    // The returned path differs from the offered name, which shows that the file is written where
    // the user chose and that "LIST.CSV" is just a suggestion.
    m_app->SetSaveFileChooser([&](const QString& name) {
        ++nAsked;
        strOffered = name.toStdString();
        return QString::fromStdString(Program("out.csv"));
    });
    m_app->SaveListAsCsv("T", "LIST.CSV", list);
    // The list is checked before the chooser is called, so the user is not asked for a name that
    // would go unused.
    EXPECT_EQ(nAsked, 0) << "an empty list asks for nothing";
    Fill(list, {{"x"}});
    m_app->SaveListAsCsv("T", "LIST.CSV", list);
    EXPECT_EQ(nAsked, 1);
    EXPECT_EQ(strOffered, "LIST.CSV");
    EXPECT_EQ(testsupport::ReadFileBytes(Program("out.csv")), "\"T\"\r\n\"v\"\r\n\"x\"\r\n");

    // An empty name stands for a cancelled dialog.
    m_app->SetSaveFileChooser([](const QString&) { return QString(); });
    // The extra row makes the list differ from the saved file. If cancelling still wrote to it,
    // the comparison below would find "y".
    Fill(list, {{"y"}});
    m_app->SaveListAsCsv("T", "LIST.CSV", list);
    EXPECT_EQ(testsupport::ReadFileBytes(Program("out.csv")), "\"T\"\r\n\"v\"\r\n\"x\"\r\n")
        << "a cancelled dialog writes nothing";
}
