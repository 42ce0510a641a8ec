/*
 * Checks the conversion between the texts of the setup values and the numeric viewer settings in
 * both directions. StoreTo replaces texts without a positive number by defaults, while FillFrom
 * shows the numbers unchanged, so a zero survives until it is stored.
 */
#include "mibtable/ZankoSetupValues.h"

#include <gtest/gtest.h>

TEST(ZankoSetupValues, StoreFallsBackForValuesNotPositive) {
    struct Case {
        const char *interval, *retry, *timeout;
        int modeIndex;
        int wantInterval, wantRetry, wantTimeout, wantMode;
    };
    // Defaults are 30 for the interval, 1 for the retries and 3 for the timeout. The mode is a
    // zero-based row stored plus one: row 5 gives 6, and no selection, -1, gives 0.
    const Case cases[] = {
        {"", "", "", -1, 30, 1, 3, 0},    // nothing selected
        {"10", "0", "5", 1, 10, 1, 5, 2}, // a chosen "0" retries gives one
        {"600", "15", "60", 5, 600, 15, 60, 6},
        {"abc", "-2", "0", 0, 30, 1, 3, 1},
    };
    for (const Case& c : cases) {
        tagZankoSetupValues v;
        v.m_strAddress = "10.0.0.1";
        v.m_strComOrUser = "public";
        v.m_strPassword = "pw";
        v.m_strPollInt = c.interval;
        v.m_strRetry = c.retry;
        v.m_strTimeout = c.timeout;
        v.m_nSnmpModeIndex = c.modeIndex;
        viewer::CViewerSettings s;
        v.StoreTo(s);
        EXPECT_EQ(s.m_nPollInt, c.wantInterval) << c.interval;
        EXPECT_EQ(s.m_nRetry, c.wantRetry) << c.retry;
        EXPECT_EQ(s.m_nTimeout, c.wantTimeout) << c.timeout;
        EXPECT_EQ(s.m_nSnmpMode, c.wantMode);
        EXPECT_EQ(s.m_strAddress, "10.0.0.1");
        EXPECT_EQ(s.m_strComOrUser, "public");
        EXPECT_EQ(s.m_strPassword, "pw");
    }
}

TEST(ZankoSetupValues, FillShowsTheSettingsAsText) {
    viewer::CViewerSettings s; // a hand start: every number 0
    tagZankoSetupValues v;
    v.FillFrom(s);
    EXPECT_EQ(v.m_strPollInt, "0");
    EXPECT_EQ(v.m_strRetry, "0");
    EXPECT_EQ(v.m_strTimeout, "0");
    EXPECT_EQ(v.m_nSnmpModeIndex, -1);
    // The reverse of storing: mode 2 selects row 1.
    s.m_nSnmpMode = 2;
    s.m_nPollInt = 20;
    v.FillFrom(s);
    EXPECT_EQ(v.m_nSnmpModeIndex, 1);
    EXPECT_EQ(v.m_strPollInt, "20");
}
