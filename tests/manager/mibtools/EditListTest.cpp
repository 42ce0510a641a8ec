// In-place editing of list cells: which cells open an edit box, and how it ends.
#include "manager/mibtools/CLCEdit.h"
#include "manager/mibtools/CSEListCtrl.h"
#include "tests/manager/mibtools/MibToolsTestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Each test gets a shown, active dialog with a list of three rows by four columns and a default OK
// button. Columns 1 to 3 can be edited, and clicks on OK are counted so that a Return slipping
// past the edit box is noticed.
class EditList : public ::testing::Test {
protected:
    void SetUp() override {
        // Must precede the first widget: it sets up the application object that widgets need.
        mibtest::ResetState();
        m_pDialog = std::make_unique<QDialog>();
        m_pList = new CSEListCtrl(m_pDialog.get());
        auto* pOk = new QPushButton(QStringLiteral("OK"), m_pDialog.get());
        pOk->setDefault(true);
        QObject::connect(pOk, &QPushButton::clicked, [this] { ++m_nDefault; });
        auto* pLayout = new QVBoxLayout(m_pDialog.get());
        pLayout->addWidget(m_pList);
        pLayout->addWidget(pOk);
        m_pList->setHeaderLabels({"a", "b", "c", "d"});
        for (int i = 0; i < 3; ++i) {
            auto* p = new QTreeWidgetItem(m_pList);
            for (int c = 0; c < 4; ++c)
                p->setText(c, QStringLiteral("r%1c%2").arg(i).arg(c));
        }
        m_pList->SetColumnEditable(1);
        m_pList->SetColumnEditable(2);
        m_pList->SetColumnEditable(3);
        m_pDialog->resize(500, 300);
        m_pDialog->show();
        m_pDialog->activateWindow();
        // Without an active window the edit box would get no keyboard focus, and the cases that
        // end an edit by moving the focus would not run as meant.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pDialog.get()));
    }

    // Middle of a cell in viewport coordinates, as the mouse clicks need. The item's rectangle
    // supplies only y; x comes from the header, whose section position already allows for
    // horizontal scrolling.
    QPoint CellCenter(int nRow, int nColumn) const {
        QRect rc = m_pList->visualItemRect(m_pList->Row(nRow));
        int x = m_pList->header()->sectionViewportPosition(nColumn) +
                m_pList->header()->sectionSize(nColumn) / 2;
        return {x, rc.center().y()};
    }

    std::unique_ptr<QDialog> m_pDialog;
    CSEListCtrl* m_pList = nullptr;
    int m_nDefault = 0;
};

} // namespace

TEST_F(EditList, EnterCommitsEscapeCancelsAndTheDialogStaysOpen) {
    m_pList->setCurrentItem(m_pList->Row(1));
    CLCEdit* pEdit = m_pList->BeginCellEdit(1, 3);
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->text(), QStringLiteral("r1c3"));
    EXPECT_EQ(pEdit->selectedText(), QStringLiteral("r1c3"));
    // The whole text is selected, so the keys replace it: the result is "new", not "r1c3new".
    QTest::keyClicks(pEdit, "new");
    QTest::keyClick(pEdit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(m_pList->Row(1)->text(3), QStringLiteral("new"));
    EXPECT_EQ(m_pList->CurrentEdit(), nullptr);
    EXPECT_EQ(m_nDefault, 0);
    EXPECT_TRUE(m_pDialog->isVisible());

    pEdit = m_pList->BeginCellEdit(1, 2);
    ASSERT_NE(pEdit, nullptr);
    QTest::keyClicks(pEdit, "typed");
    // Escape would close a QDialog if it got through, so the visible dialog below shows that the
    // box kept the key.
    QTest::keyClick(pEdit, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(m_pList->Row(1)->text(2), QStringLiteral("r1c2"));
    EXPECT_TRUE(m_pDialog->isVisible());

    // An emptied cell stays empty once the focus moves on.
    pEdit = m_pList->BeginCellEdit(0, 1);
    ASSERT_NE(pEdit, nullptr);
    // One Backspace empties the cell because the opened box has all its text selected.
    QTest::keyClick(pEdit, Qt::Key_Backspace);
    m_pList->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(m_pList->Row(0)->text(1), QString());
}

TEST_F(EditList, CellsThatNeverEdit) {
    EXPECT_EQ(m_pList->BeginCellEdit(0, 0), nullptr); // not editable
    EXPECT_EQ(m_pList->BeginCellEdit(0, 7), nullptr); // no such column
    EXPECT_EQ(m_pList->BeginCellEdit(9, 1), nullptr); // no such row
    m_pList->header()->setMinimumSectionSize(1);
    // Column 2 is editable, so only its width of 4 can be the reason for the refusal. The minimum
    // section size is lowered first, or the header could keep the column wider.
    m_pList->setColumnWidth(2, 4);
    EXPECT_EQ(m_pList->BeginCellEdit(0, 2), nullptr); // narrower than 5 pixels
}

TEST_F(EditList, ColumnLeftOfTheViewIsScrolledIn) {
    for (int c = 0; c < 4; ++c)
        m_pList->setColumnWidth(c, 300);
    // The scroll range follows the new widths once the view has laid itself out again.
    for (int i = 0; i < 100 && m_pList->horizontalScrollBar()->maximum() == 0; ++i)
        QTest::qWait(10);
    // Four columns of 300 make 1200 pixels in a dialog 500 wide, so the far end is over 700 pixels
    // in and column 1, starting at 300, lies left of the view.
    m_pList->horizontalScrollBar()->setValue(m_pList->horizontalScrollBar()->maximum());
    ASSERT_LT(m_pList->header()->sectionViewportPosition(1), 0);
    CLCEdit* pEdit = m_pList->BeginCellEdit(0, 1);
    ASSERT_NE(pEdit, nullptr);
    // The list scrolls until the column's left edge meets the view's; the box starts 4 pixels
    // inside it.
    EXPECT_EQ(m_pList->header()->sectionViewportPosition(1), 0);
    EXPECT_EQ(pEdit->x(), 4);
    EXPECT_LE(pEdit->x() + pEdit->width(), m_pList->viewport()->width());
}

TEST_F(EditList, ClicksOpenTheBoxOverTheCell) {
    QTest::mouseClick(m_pList->viewport(), Qt::LeftButton, {}, CellCenter(2, 0));
    EXPECT_EQ(m_pList->currentItem(), m_pList->Row(2));
    EXPECT_EQ(m_pList->CurrentEdit(), nullptr);

    QTest::mouseClick(m_pList->viewport(), Qt::LeftButton, {}, CellCenter(2, 1));
    CLCEdit* pEdit = m_pList->CurrentEdit();
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->Row(), 2);
    EXPECT_EQ(pEdit->Column(), 1);
    EXPECT_EQ(pEdit->x(), m_pList->header()->sectionViewportPosition(1) + 4);

    // Typing past its edge widens the box up to the list's edge; deleting never narrows it.
    int nStart = pEdit->width();
    // The first key replaces the selected "r2c1", so the box holds exactly 60 letters; the
    // Backspace below leaves the 59 that the cell must end up with.
    QTest::keyClicks(pEdit, QString(60, QLatin1Char('w')));
    EXPECT_GT(pEdit->width(), nStart);
    EXPECT_LE(pEdit->x() + pEdit->width(), m_pList->viewport()->width());
    int nWide = pEdit->width();
    QTest::keyClick(pEdit, Qt::Key_Backspace);
    EXPECT_EQ(pEdit->width(), nWide);

    // A click on another row ends the edit with its text (the typing replaced the selected
    // old text).
    QTest::mouseClick(m_pList->viewport(), Qt::LeftButton, {}, CellCenter(0, 0));
    QApplication::processEvents();
    EXPECT_EQ(m_pList->Row(2)->text(1), QString(59, QLatin1Char('w')));
}
