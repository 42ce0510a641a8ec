// The SNMPv3 user table: input checks, and users added to and deleted from the library.
#include "manager/mibtools/CSnmpv3UserDlg.h"
#include "manager/widgets/MibToolsHost.h"
#include "tests/manager/mibtools/MibToolsTestEnv.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

using mibtest::Host;

namespace {

// Compares the whole text of column 0 and returns the first match, or null. The engine is not
// looked at, so one name under two engines gives the upper row. The item belongs to the list and
// must not be used after its row is deleted.
QTreeWidgetItem* FindUser(QTreeWidget& list, const QString& user) {
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->text(0) == user)
            return list.topLevelItem(i);
    return nullptr;
}

// One set of dialog inputs as UTF-8 text, together with the message OnAdd is expected to give. The
// mode strings are the texts the dialog itself uses, such as なし for no authentication or no
// encryption.
struct tagAdd {
    const char* pUser;
    const char* pAuth;
    const char* pAuthPass;
    const char* pPriv;
    const char* pPrivPass;
    const char* pMessage; // nullptr: accepted
};

} // namespace

TEST(Snmpv3UserDlg, InputChecks) {
    mibtest::ResetState();
    // Each row has one bad input: no user, 7 characters for authentication, 7 for encryption, and
    // あいう. The last is 3 characters but 9 bytes in UTF-8, so a length check that counted those
    // bytes would wrongly let it pass.
    const tagAdd cases[] = {
        {"", "MD5", "12345678", "なし", "", "ユーザ名を指定してください。"},
        {"u1", "MD5", "1234567", "なし", "", "認証のパスワードは8文字以上必要です。"},
        {"u1", "SHA", "12345678", "AES", "abcdefg", "暗号化のパスワードは8文字以上必要です。"},
        {"u1", "SHA", "12345678", "AES", "あいう", "暗号化のパスワードは8文字以上必要です。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pMessage);
        // The whole message list is compared below, so the message of the case before must not
        // remain.
        Host().m_messages.clear();
        CSnmpv3UserDlg dlg;
        dlg.m_strUser = QString::fromUtf8(c.pUser);
        dlg.m_strAuthMode = QString::fromUtf8(c.pAuth);
        dlg.m_strAuthPassword = QString::fromUtf8(c.pAuthPass);
        dlg.m_strPrivMode = QString::fromUtf8(c.pPriv);
        dlg.m_strPrivPassword = QString::fromUtf8(c.pPrivPass);
        dlg.OnInitDialog();
        // The count is compared before and after instead of with zero, so users that are already
        // in the table do not disturb the check.
        int nRows = dlg.List()->topLevelItemCount();
        dlg.OnAdd();
        EXPECT_EQ(Host().m_messages, QStringList{QString::fromUtf8(c.pMessage)});
        EXPECT_EQ(dlg.List()->topLevelItemCount(), nRows);
    }
}

TEST(Snmpv3UserDlg, AddListAndDelete) {
    mibtest::ResetState();
    CSnmpv3UserDlg dlg;
    // The defaults are there straight after construction, before OnInitDialog has run.
    EXPECT_EQ(dlg.m_strAuthMode, QStringLiteral("MD5"));
    EXPECT_EQ(dlg.m_strPrivMode, QStringLiteral("なし"));
    dlg.OnInitDialog();

    // The rows cover authentication with encryption, authentication alone, and neither. The
    // password "short" has only 5 characters and is still accepted, because its encryption mode is
    // なし and the length rule then does not apply.
    const tagAdd users[] = {
        {"tool-sha-aes", "SHA", "12345678", "AES", "abcdefgh", nullptr}, // exactly 8
        {"tool-md5", "MD5", "md5-pass-1", "なし", "short", nullptr},     // priv unused
        {"tool-none", "なし", "", "なし", "", nullptr},                  // no keys at all
    };
    for (const auto& u : users) {
        dlg.m_strUser = QString::fromUtf8(u.pUser);
        dlg.m_strEngineId.clear(); // the manager's own engine
        dlg.m_strAuthMode = QString::fromUtf8(u.pAuth);
        dlg.m_strAuthPassword = QString::fromUtf8(u.pAuthPass);
        dlg.m_strPrivMode = QString::fromUtf8(u.pPriv);
        dlg.m_strPrivPassword = QString::fromUtf8(u.pPrivPass);
        dlg.OnInitDialog(); // shows the members in the fields
        dlg.OnAdd();
    }
    // One refused user would leave its message here, and the joined text then shows which rule
    // refused it.
    EXPECT_TRUE(Host().m_messages.isEmpty()) << Host().m_messages.join('|').toStdString();

    QTreeWidgetItem* pAes = FindUser(*dlg.List(), QStringLiteral("tool-sha-aes"));
    ASSERT_NE(pAes, nullptr);
    EXPECT_TRUE(pAes->text(1).contains(QStringLiteral("SHA"), Qt::CaseInsensitive))
        << pAes->text(1).toStdString();
    EXPECT_TRUE(pAes->text(2).contains(QStringLiteral("AES"), Qt::CaseInsensitive))
        << pAes->text(2).toStdString();
    EXPECT_TRUE(pAes->text(3).startsWith(QStringLiteral("0x")));
    // The icon name follows the row: this user with encryption has OFF, while the MD5 user without
    // it has NORMAL below.
    EXPECT_EQ(pAes->data(0, kMibIconNameRole).toString(), QStringLiteral("OFF"));
    QTreeWidgetItem* pMd5 = FindUser(*dlg.List(), QStringLiteral("tool-md5"));
    ASSERT_NE(pMd5, nullptr);
    EXPECT_EQ(pMd5->text(2), QStringLiteral("なし"));
    EXPECT_EQ(pMd5->data(0, kMibIconNameRole).toString(), QStringLiteral("NORMAL"));
    QTreeWidgetItem* pNone = FindUser(*dlg.List(), QStringLiteral("tool-none"));
    ASSERT_NE(pNone, nullptr);
    EXPECT_EQ(pNone->text(1), QStringLiteral("なし"));
    // No password is shown anywhere in the list.
    for (int i = 0; i < dlg.List()->topLevelItemCount(); ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_FALSE(dlg.List()->topLevelItem(i)->text(c).contains(QStringLiteral("12345678")));

    // Only the part before the first space of column 3 is the engine ID. It is read before
    // OnDelete, since the item may be gone afterwards.
    QString engine = pAes->text(3).section(QLatin1Char(' '), 0, 0);
    dlg.List()->setCurrentItem(pAes);
    dlg.OnDelete();
    EXPECT_EQ(FindUser(*dlg.List(), QStringLiteral("tool-sha-aes")), nullptr);
    EXPECT_NE(FindUser(*dlg.List(), QStringLiteral("tool-md5")), nullptr);
    // The last user typed in was tool-none with an empty engine ID, so these two values show that
    // the delete copies the selected row into the members.
    EXPECT_EQ(dlg.m_strUser, QStringLiteral("tool-sha-aes"));
    EXPECT_EQ(dlg.m_strEngineId, engine);

    // This also takes the remaining test users out of the library, where they would outlive the
    // dialog.
    for (const char* name : {"tool-md5", "tool-none"}) {
        dlg.List()->setCurrentItem(FindUser(*dlg.List(), QString::fromUtf8(name)));
        dlg.OnDelete();
        EXPECT_EQ(FindUser(*dlg.List(), QString::fromUtf8(name)), nullptr);
    }
}
