/*
 * Checks that the settings name, in a fixed order and separated by commas, the fields that keep
 * requests from working, and give an empty text when none does.
 */
#include "common/viewer/ViewerSettings.h"

#include <gtest/gtest.h>

using viewer::CViewerSettings;

TEST(ViewerSettings, DescribeMissingNamesWhatKeepsRequestsFromWorking) {
    struct Case {
        int mode, timeout;
        const char *user, *pass;
        const char* expected;
    };
    // Modes 0 and 7 and time-outs 0 and -1 are reported. An empty password is reported for mode 5
    // but not for 1 or 2.
    const Case cases[] = {
        {1, 3, "public", "", ""},
        {2, 1, "public", "", ""},
        {0, 0, "", "", "SNMPモード, タイムアウト, Community/User"},
        {7, 3, "public", "", "SNMPモード"},
        {1, -1, "public", "", "タイムアウト"},
        {5, 3, "usersha", "", "Password"},
        {6, 3, "", "pw", "Community/User"},
        {3, 3, "u", "longpassword", ""},
    };
    for (const Case& c : cases) {
        CViewerSettings s;
        s.m_strAddress = "127.0.0.1";
        s.m_nSnmpMode = c.mode;
        s.m_nTimeout = c.timeout;
        s.m_strComOrUser = c.user;
        s.m_strPassword = c.pass;
        EXPECT_EQ(s.DescribeMissing(), c.expected) << "mode " << c.mode;
    }
}
