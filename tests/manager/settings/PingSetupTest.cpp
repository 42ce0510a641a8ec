// The ping tool on loopback: rows, statistics and the summary event; the line-speed estimate
// from the extremes of a run; fields that do not allow a run.
#include "manager/settings/CPingSetup.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/settings/PingToolDriver.h"
#include "tests/manager/settings/SettingsTestEnv.h"

#include <QComboBox>
#include <QTreeWidget>

// Runs the ping tool dialog against loopback and checks its result rows and summary texts, then
// the static text helpers on their own. The fixture opens the dialog once through DoModal with an
// answer that returns at once, so a test body starts with finished controls. A test sets the
// fields, calls OnRun and pumps the event loop with pingtool::RunToEnd; rows and texts of a
// started run are compared only after that. The PingSetupTexts tests call static functions and
// need neither the dialog nor the document.
class PingSetupTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_TRUE(Doc().OnNewDocument());
        m_pDlg = std::make_unique<CPingSetup>();
        m_pDlg->m_strNodeName = "loop";
        m_pDlg->m_strAddress = "127.0.0.1";
        // Must be queued before DoModal, which runs the answer. The dialog object outlives its
        // modal loop, and the tests go on using its controls.
        AnswerNextDialog([](QDialog&) { return IDOK; });
        m_pDlg->DoModal();
    }
    void TearDown() override {
        // The dialog goes first, before the base class takes down the environment it was created
        // in.
        m_pDlg.reset();
        SettingsTest::TearDown();
    }
    std::unique_ptr<CPingSetup> m_pDlg;
};

TEST_F(PingSetupTest, StandardPingOnLoopback) {
    m_pDlg->m_pCount->setCurrentText("3");
    m_pDlg->m_pSize->setCurrentText("64");
    ASSERT_TRUE(m_pDlg->OnRun());
    ASSERT_TRUE(pingtool::RunToEnd(*m_pDlg, 10000));
    const QTreeWidget* pList = m_pDlg->m_pList;
    EXPECT_EQ(Column(pList, 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Column(pList, 1), (std::vector<std::string>{"OK", "OK", "OK"}));
    EXPECT_EQ(Column(pList, 3), (std::vector<std::string>{"64", "64", "64"}));
    for (const std::string& s : Column(pList, 2))
        EXPECT_EQ(s.substr(s.size() - 4), "mSec");
    EXPECT_EQ(pList->topLevelItem(0)->data(0, Qt::UserRole).toString(), "NORMAL");
    // rfind with start position 0 can only match at the front, so this is a starts-with test. The
    // average that follows varies from run to run and is left open.
    EXPECT_EQ(m_pDlg->m_strResult.rfind("成功率=100.00%   平均応答時間=", 0), 0u);
    EXPECT_EQ(m_pDlg->m_strEvent.rfind("Ping結果(Count=3:Timeout=1:Size=64)=成功率=100.00%", 0), 0u)
        << m_pDlg->m_strEvent;
}

TEST_F(PingSetupTest, LineSpeedRunDoublesTheSize) {
    m_pDlg->m_pMode->setCurrentIndex(CPingSetup::MODE_LINESPEED);
    m_pDlg->m_pCount->setCurrentText("1"); // ignored in this mode
    ASSERT_TRUE(m_pDlg->OnRun());
    ASSERT_TRUE(pingtool::RunToEnd(*m_pDlg, 10000));
    // Six requests although the count field says 1: the size starts at 32 and doubles up to 1024.
    EXPECT_EQ(Column(m_pDlg->m_pList, 3),
              (std::vector<std::string>{"32", "64", "128", "256", "512", "1024"}));
    EXPECT_EQ(m_pDlg->m_strEvent.rfind("Ping結果(Count=6:Timeout=1:Size=Auto)=", 0), 0u);
}

TEST_F(PingSetupTest, FieldsThatAllowNoRun) {
    struct Case {
        const char *pszCount, *pszTimeout, *pszSize;
    } cases[] = {{"0", "1", "32"}, {"101", "1", "32"}, {"abc", "1", "32"},
                 {"3", "0", "32"}, {"3", "1", "0"},    {"3", "x", "32"}};
    // One dialog serves all cases, so each case sets all three fields and inherits nothing from
    // the one before.
    for (const Case& c : cases) {
        m_pDlg->m_pCount->setCurrentText(c.pszCount);
        m_pDlg->m_pTimeout->setCurrentText(c.pszTimeout);
        m_pDlg->m_pSize->setCurrentText(c.pszSize);
        EXPECT_FALSE(m_pDlg->OnRun()) << c.pszCount << " " << c.pszTimeout << " " << c.pszSize;
        EXPECT_FALSE(m_pDlg->IsRunning());
        EXPECT_EQ(m_pDlg->m_pList->topLevelItemCount(), 0);
    }
}

TEST_F(PingSetupTest, RefusedSizeEndsAsFailureRows) {
    // Payload 2048 + 16 is above the engine's limit: each request fails at once.
    m_pDlg->m_pCount->setCurrentText("2");
    m_pDlg->m_pTimeout->setCurrentText("3");
    m_pDlg->m_pSize->setCurrentText("2048");
    ASSERT_TRUE(m_pDlg->OnRun());
    ASSERT_TRUE(pingtool::RunToEnd(*m_pDlg, 5000));
    EXPECT_EQ(Column(m_pDlg->m_pList, 1), (std::vector<std::string>{"NG", "NG"}));
    // A failed request shows the whole timeout as its time: 3 seconds give 3000mSec. Really
    // waiting twice would take 6 seconds, longer than the 5 allowed above.
    EXPECT_EQ(Column(m_pDlg->m_pList, 2), (std::vector<std::string>{"3000mSec", "3000mSec"}));
    EXPECT_EQ(Column(m_pDlg->m_pList, 4), (std::vector<std::string>{"", ""}));
    // The 3000mSec of failed rows stay out of the average.
    EXPECT_EQ(m_pDlg->m_strResult, "成功率=0.00%   平均応答時間=0mSec");
}

TEST(PingSetupTexts, BarsPerFullHundredMilliseconds) {
    EXPECT_EQ(CPingSetup::Bar(99), "");
    EXPECT_EQ(CPingSetup::Bar(250), "■■");
    EXPECT_EQ(CPingSetup::Bar(1000), "■■■■■■■■■■");
}

TEST(PingSetupTexts, LineSpeedEstimate) {
    struct Case {
        unsigned dwLargest;
        int nLargestSize;
        unsigned dwSmallest;
        int nSmallestSize;
        int nAnswers;
        std::string strResult, strEvent;
    } cases[] = {
        // B = 992 x 2000 / 32 = 62000 bytes/s; delay 42 - 1072 x 2000 / 62000 = 7.42.
        {42, 1024, 10, 32, 6, "\n予測回線速度=496.00 Kbps\n予測回線遅延=7 mSec",
         "予測回線速度=496.00 Kbps予測回線遅延=7 mSec"},
        // B = 480 x 2000 / 100 = 9600; speed 76.80; delay 120 - 560 x 2000 / 9600 = 3.33.
        {120, 512, 20, 32, 6, "\n予測回線速度=76.80 Kbps\n予測回線遅延=3 mSec",
         "予測回線速度=76.80 Kbps予測回線遅延=3 mSec"},
        {5, 32, 5, 32, 6, "\n高速回線のため回線速度,回線遅延は予測できません。", ""},
        // No answer: the smallest time still holds its start value.
        {0, 0, 99999999, 0, 0, "\n応答がないため回線速度,回線遅延は予測できません。", ""},
    };
    for (const Case& c : cases) {
        std::string strResult, strEvent;
        CPingSetup::LineSpeedTexts(c.dwLargest, c.nLargestSize, c.dwSmallest, c.nSmallestSize,
                                   c.nAnswers, strResult, strEvent);
        EXPECT_EQ(strResult, c.strResult);
        EXPECT_EQ(strEvent, c.strEvent);
    }
}
