// The trap editor's OID list over the loaded MIB tree.
#include "common/snmp/SnmpLibrary.h"
#include "manager/settings/CAddModTrapList.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/settings/SettingsTestEnv.h"
#include "tests/support/TestProgramFolder.h"

#include <QComboBox>

#include <cstdlib>

class TrapOidList : public SettingsTest {
protected:
    static void SetUpTestSuite() { InitSnmpLibrary(kSnmpAppManager, testsupport::OwnProgramDir()); }
    static void TearDownTestSuite() { ShutdownSnmpLibrary(kSnmpAppManager); }
};

TEST_F(TrapOidList, ListsNotificationsDepthFirstAfterAny) {
    const QStringList names = CAddModTrapList::LoadedTrapNames();
    ASSERT_TRUE(names.contains("coldStart"));
    ASSERT_TRUE(names.contains("linkDown"));
    // Siblings come in the library's own order (newest first), so only adjacency is fixed.
    EXPECT_EQ(std::abs(names.indexOf("coldStart") - names.indexOf("warmStart")), 1);
    EXPECT_FALSE(names.contains("sysDescr"));
    EXPECT_EQ(names.count("linkDown"), 1);

    CAddModTrapList dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_pTrapOid->itemText(0), "ANY");
    EXPECT_EQ(dlg.m_pTrapOid->count(), names.size() + 1);
}

TEST_F(TrapOidList, StoredOidIsSelectedByItsWholeName) {
    struct Case {
        const char* stored;
        bool appended;
    } cases[] = {{"linkDown", false}, {"linkDow", true}, {"1.3.6.1.6.3.1.1.5.3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CAddModTrapList dlg;
        dlg.m_strTrapOid = c.stored;
        const int nListed = CAddModTrapList::LoadedTrapNames().size() + 1;
        AnswerNextDialog([&](QDialog&) { return dlg.OnOK() ? IDOK : IDCANCEL; });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // A prefix of a listed name must not turn into that name.
        EXPECT_EQ(dlg.m_strTrapOid, c.stored);
        EXPECT_EQ(dlg.m_pTrapOid->count(), nListed + (c.appended ? 1 : 0));
    }
}
