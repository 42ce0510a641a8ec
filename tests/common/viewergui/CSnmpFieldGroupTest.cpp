// The SNMP connection fields: each screen keeps its own focus order, and the retry and time-out
// lists behave as the screen asked.
#include "common/viewergui/CSnmpFieldGroup.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class SnmpFieldGroup : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "viewergui_test";
        static char* argv[] = {name, nullptr};
        s_app = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite() { s_app.reset(); }

    // The dialog's own widgets in its focus chain from the first one on (a list's inner line
    // edit is left out), as many as expected.
    static std::vector<QWidget*> Chain(QWidget* pFirst, size_t n) {
        std::vector<QWidget*> chain;
        for (QWidget* p = pFirst; chain.size() < n; p = p->nextInFocusChain())
            if (p->parentWidget() == pFirst->parentWidget() && (p->focusPolicy() & Qt::TabFocus))
                chain.push_back(p);
        return chain;
    }

    static std::unique_ptr<QApplication> s_app;
};

std::unique_ptr<QApplication> SnmpFieldGroup::s_app;

TEST_F(SnmpFieldGroup, FieldsTakeTheFocusInTheOrderTheScreenAsksForThem) {
    // As the device screen asks: address, retry, time-out, mode, user, password; the grid puts
    // them elsewhere.
    QDialog dlg;
    auto* pNode = new QLineEdit(&dlg);
    CSnmpFieldGroup fields(&dlg, CSnmpFieldGroup::ManagerCounts(),
                           CSnmpFieldGroup::ManagerCounts());
    const std::vector<QWidget*> asked = {
        pNode,         fields.Address(),   fields.Retry(),   fields.Timeout(),
        fields.Mode(), fields.ComOrUser(), fields.Password()};
    auto* pGrid = new QGridLayout(&dlg);
    fields.PlaceWithNode(*pGrid, pNode);
    EXPECT_EQ(Chain(pNode, asked.size()), asked);
    EXPECT_EQ(pGrid->itemAtPosition(3, 1)->widget(), fields.m_pTimeout);
}

TEST_F(SnmpFieldGroup, ListsAreAsTheScreenAsked) {
    QDialog dlg;
    CSnmpFieldGroup fields(&dlg, {{"0", "1", "2"}, true, true}, {{"1", "5"}, false});
    QComboBox* pRetry = fields.Retry();
    QComboBox* pTimeout = fields.Timeout();
    QComboBox* pMode = fields.Mode();
    QLineEdit* pPassword = fields.Password();

    // A typed retry count is taken but not added to the list.
    ASSERT_TRUE(pRetry->isEditable());
    pRetry->setEditText(QStringLiteral("7"));
    pRetry->lineEdit()->returnPressed();
    EXPECT_EQ(pRetry->count(), 3);
    EXPECT_EQ(pRetry->currentText(), QStringLiteral("7"));
    // A pick list starts with nothing picked, so an unset value stays unset.
    EXPECT_FALSE(pTimeout->isEditable());
    EXPECT_EQ(pTimeout->currentIndex(), -1);

    EXPECT_EQ(pMode->count(), 6);
    EXPECT_EQ(pMode->itemText(5), QStringLiteral("SNMPv3(SHA認証AES暗号化）"));
    EXPECT_EQ(pPassword->echoMode(), QLineEdit::Password);
}

} // namespace
