// The node finder range dialog and the business hours dialog with its grid.
#include "common/charset/Charset.h"
#include "manager/settings/CBHDlg.h"
#include "manager/settings/CNodeFinderDlg.h"
#include "manager/settings/CWeekHours.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/settings/SettingsTestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QTreeWidget>

// Covers the node finder's address range, the clickable week grid and the business hours dialog
// that contains such a grid. Range cases are typed into a modal dialog, then its result, members
// and messages are compared; the grid is clicked by pixel without any dialog. The last two tests
// fill the document, open CBHDlg on it and compare the document after OK. Grid and document share
// one layout: rows 0 to 9 by 48 half-hour columns, so a cell has the same indexes in both.
class RangeAndHoursDialogs : public SettingsTest {};

TEST_F(RangeAndHoursDialogs, FinderRangeIsCheckedAndStoredTrimmed) {
    struct Case {
        const char* start;
        const char* end;
        bool accepted;
        const char* storedStart;
        const char* storedEnd;
    } cases[] = {
        {"192.168.1.10", "192.168.1.10", true, "192.168.1.10", "192.168.1.10"},
        {"  10.0.0.1 ", " 10.0.0.9\t", true, "10.0.0.1", "10.0.0.9"},
        {"", "10.0.0.9", true, "", ""},
        {"192.168.1.10", "192.168.1.9", false, "", ""},
        {"192.168.1.10", "", false, "", ""},
        {"0.0.0.0", "10.0.0.1", false, "", ""},
        {"10.0.0.1", "255.255.255.255", false, "", ""},
        {"10.0.0.1", "router", false, "", ""},
        {"10.0.0.1", "200.0.0.1", true, "10.0.0.1", "200.0.0.1"}, // unsigned comparison
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " - " + c.end);
        // The fixture collects messages over the whole test, so each case starts from an empty
        // list.
        m_messages.clear();
        CNodeFinderDlg dlg;
        dlg.m_bUseAmap = 1;
        AnswerNextDialog([&](QDialog&) {
            EXPECT_TRUE(dlg.m_pRegister->isChecked());
            dlg.m_pStart->setText(c.start);
            dlg.m_pEnd->setText(c.end);
            dlg.m_pRegister->setChecked(false);
            return dlg.OnOK() ? IDOK : IDCANCEL;
        });
        const int nResult = dlg.DoModal();
        EXPECT_EQ(nResult == IDOK, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(m_messages.isEmpty());
            EXPECT_EQ(dlg.m_strStartAddress, c.storedStart);
            EXPECT_EQ(dlg.m_strEndAddress, c.storedEnd);
            // Was 1 before the dialog opened; 0 shows that the cleared tick box was stored.
            EXPECT_EQ(dlg.m_bUseAmap, 0);
        } else {
            EXPECT_EQ(m_messages, QStringList{"アドレス設定が正しくありません。"});
        }
    }
}

// Columns 10 pixels wide from x = 85 and rows 20 high from y = 15 fit these points: (564 - 85) /
// 10 gives column 47 and (214 - 15) / 20 gives row 9. The right and bottom edges, 565 and 215, are
// already outside.
TEST_F(RangeAndHoursDialogs, GridClickTogglesTheCellUnderIt) {
    struct Case {
        int x, y;
        bool inside;
        int row, column;
    } cases[] = {
        {85, 35, true, 1, 0},    // Monday 0:00
        {564, 214, true, 9, 47}, // last cell
        {565, 100, false, 0, 0}, // right edge
        {100, 215, false, 0, 0}, // bottom edge
        {84, 20, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        CWeekHours grid;
        EXPECT_EQ(grid.ToggleAt(QPoint(c.x, c.y)), c.inside);
        // Adding up the whole grid shows that a hit changes one cell and a miss changes none.
        int nSet = 0;
        for (const auto& row : grid.m_nHours)
            for (int v : row)
                nSet += v;
        EXPECT_EQ(nSet, c.inside ? 1 : 0);
        if (c.inside) {
            EXPECT_EQ(grid.m_nHours[c.row][c.column], 1);
            // A second click on the same spot clears the cell again.
            grid.ToggleAt(QPoint(c.x, c.y));
            EXPECT_EQ(grid.m_nHours[c.row][c.column], 0);
        }
    }
}

TEST_F(RangeAndHoursDialogs, BusinessHoursRoundTripIntoTheDocument) {
    Doc().m_businessHours = {};
    // Columns count half hours from midnight: 18 is 9:00, and 3 is 1:30.
    Doc().m_businessHours[1][18] = 1; // Monday 9:00
    Doc().m_businessHours[8][3] = 1;  // special kind 2, 1:30
    // The value is the kind, a TAB and the note. Kind 9 is listed as 特定日３.
    Doc().m_specialDays = {{"2000/01/01", "9\told note"}, {"2001/02/03", "no kind"}};
    // Cleared so that the modified flag checked at the end can only come from the dialog.
    Doc().SetModifiedFlag(false);
    CBHDlg dlg(Doc());
    AnswerNextDialog([&](QDialog&) {
        // The entry without a TAB is kept but not listed.
        EXPECT_EQ(dlg.m_pList->topLevelItemCount(), 1);
        EXPECT_EQ(dlg.m_pList->topLevelItem(0)->text(1), "特定日３");
        EXPECT_EQ(dlg.m_pGrid->m_nHours[1][18], 1);
        EXPECT_EQ(dlg.m_pGrid->m_nHours[8][3], 1);
        // Taken from today's date because OnAdd ignores past days; a fixed date would stop working
        // once it has passed.
        const QDate tomorrow = QDate::currentDate().addDays(1);
        dlg.m_pDate->setDate(tomorrow);
        dlg.m_pKind->setCurrentIndex(7);
        dlg.m_pNote->setText("棚卸");
        dlg.OnAdd();
        dlg.m_pKind->setCurrentIndex(3);
        dlg.m_pNote->setText("棚卸し");
        dlg.OnAdd(); // same date: replaced
        dlg.m_pNote->setText("");
        dlg.m_pDate->setDate(tomorrow.addDays(1));
        dlg.OnAdd(); // empty note: ignored
        dlg.m_pNote->setText("past");
        dlg.m_pDate->setDate(QDate::currentDate().addDays(-1));
        dlg.OnAdd(); // past date: ignored
        // This cell and the next are set against the defaults on purpose, so OnDefaultHours has to
        // change both. The cell in row 8 must survive it.
        dlg.m_pGrid->m_nHours[0][0] = 1;
        dlg.m_pGrid->m_nHours[2][18] = 0;
        dlg.OnDefaultHours(); // rows 0..6 only
        dlg.m_pGrid->m_nHours[9][47] = 1;
        dlg.OnOK();
        return IDOK;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const std::string strTomorrow =
        QDate::currentDate().addDays(1).toString("yyyy/MM/dd").toStdString();
    const std::map<std::string, std::string> expected = {
        {"2000/01/01", "9\told note"}, {"2001/02/03", "no kind"}, {strTomorrow, "3\t棚卸し"}};
    // The old past day and the entry without a kind are still there, tomorrow has only its second
    // version, and the two ignored additions left nothing.
    EXPECT_EQ(Doc().m_specialDays, expected);
    EXPECT_EQ(Doc().m_businessHours[0][0], 0);
    EXPECT_EQ(Doc().m_businessHours[2][18], 1);
    EXPECT_EQ(Doc().m_businessHours[8][3], 1);
    EXPECT_EQ(Doc().m_businessHours[9][47], 1);
    EXPECT_TRUE(Doc().IsModified());
}

// A line is kept when it has a TAB with a readable date before it that is not past. All text after
// that first TAB becomes the value, and the date is the key just as written, so "/1/2" is not
// padded. Only entries with a kind are listed.
TEST_F(RangeAndHoursDialogs, DefaultDaysFileSkipsPastAndUnreadableLines) {
    // Any day of next year lies ahead whenever the test runs.
    const int nNext = QDate::currentDate().year() + 1;
    const std::string y = std::to_string(nNext);
    const std::string text = y + "/01/01\t0\t元日\r\n" +   // kept, listed
                             y + "/1/2\t0\t短い日付\r\n" + // kept under its own key
                             y + "/05/03\tメモだけ\r\n" +  // kept, not listed
                             "2000/01/01\t0\t過去\r\n" +   // past
                             y + "/13/01\t0\t月なし\r\n" + // no such date
                             "no date\t1\tx\r\n" + "no tab line\r\n";
    testsupport::WriteFileBytes(m_folder->File("config/hday.txt"), charset::Utf8ToCp932(text));
    // Uses the same key as the file's first line, whose text must replace it.
    Doc().m_specialDays = {{y + "/01/01", "6\t上書きされる"}};
    CBHDlg dlg(Doc());
    AnswerNextDialog([&](QDialog&) {
        dlg.OnDefaultDays();
        // Three entries are kept, but the one without a kind is not shown.
        EXPECT_EQ(dlg.m_pList->topLevelItemCount(), 2);
        dlg.OnOK();
        return IDOK;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const std::map<std::string, std::string> expected = {
        {y + "/01/01", "0\t元日"}, {y + "/1/2", "0\t短い日付"}, {y + "/05/03", "メモだけ"}};
    EXPECT_EQ(Doc().m_specialDays, expected);
}
