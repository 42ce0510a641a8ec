// The MIB tree picker over the standard modules: tree, filters, search, OK rules and the
// remembered choice.
#include "manager/widgets/CMibTree.h"
#include "manager/widgets/MibToolsHost.h"
#include "platform/UserProfile.h"
#include "tests/manager/mibtools/MibToolsTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using mibtest::FindItem;
using mibtest::Host;

namespace {

// Each test starts with no remembered selection or filter and no recorded messages. Within a test
// the profile lives on, so a second dialog sees what the first one saved.
class MibTreePicker : public ::testing::Test {
protected:
    void SetUp() override { mibtest::ResetState(); }

    // Opens the profile anew on each call, so it sees what a dialog has written in the meantime; a
    // missing key gives an empty string.
    static std::string Profile(const char* pKey) {
        return platform::CUserProfile("VIREL").GetProfileString("ORVALE", pKey, "");
    }
    // Picks the entry by its text and then calls the handler directly, since the tests do not rely
    // on the combo's signal. The ASSERT leaves only this helper, not the test that called it.
    static void SelectFilter(CMibTree& dlg, const QString& text) {
        int i = dlg.Filter()->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        dlg.Filter()->setCurrentIndex(i);
        dlg.OnFilterChange();
    }
    // Icons cannot be compared by content, so the tests read the icon's name, which the tree keeps
    // under its own data role.
    static QString Icon(const QTreeWidgetItem* p) {
        return p->data(0, kMibIconNameRole).toString();
    }
};

} // namespace

TEST_F(MibTreePicker, TreeTextsIconsAndOpening) {
    CMibTree dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Filter()->currentIndex(), 0);
    EXPECT_EQ(dlg.Filter()->currentText(), QStringLiteral("全て表示"));
    EXPECT_EQ(dlg.Filter()->itemText(1), QStringLiteral("TRAP識別子"));
    EXPECT_EQ(dlg.Filter()->itemText(2), QStringLiteral("SET可能のみ"));
    // The first three entries are fixed, so a module can stand at index 3 at the earliest.
    EXPECT_GE(dlg.Filter()->findText(QStringLiteral("IF-MIB")), 3);
    ASSERT_EQ(dlg.Tree()->topLevelItemCount(), 1);

    // The space ends the name in the search prefix. Without it a prefix could also fit a longer
    // name, as "sysUpTime" fits sysUpTimeInstance. Groups are written in brackets and are searched
    // for with them.
    QTreeWidgetItem* pDescr = FindItem(*dlg.Tree(), QStringLiteral("ifDescr "));
    ASSERT_NE(pDescr, nullptr);
    EXPECT_EQ(pDescr->text(0), QStringLiteral("ifDescr (1.3.6.1.2.1.2.2.1.2) [OCTET STRING]"));
    // The icon follows from the kind of node: ifDescr can only be read, sysContact can also be
    // set, ifTable is a group and linkDown is a notification.
    EXPECT_EQ(Icon(pDescr), QStringLiteral("TAP"));
    QTreeWidgetItem* pContact = FindItem(*dlg.Tree(), QStringLiteral("sysContact "));
    ASSERT_NE(pContact, nullptr);
    EXPECT_EQ(Icon(pContact), QStringLiteral("NORMAL"));
    QTreeWidgetItem* pTable = FindItem(*dlg.Tree(), QStringLiteral("[ifTable]"));
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->text(0), QStringLiteral("[ifTable] (1.3.6.1.2.1.2.2)"));
    EXPECT_EQ(Icon(pTable), QStringLiteral("CLOSE"));
    QTreeWidgetItem* pLinkDown = FindItem(*dlg.Tree(), QStringLiteral("linkDown "));
    ASSERT_NE(pLinkDown, nullptr);
    EXPECT_EQ(Icon(pLinkDown), QStringLiteral("HIGH"));

    // Opened down to mib-2, snmpV2 and enterprises, which stay closed.
    QTreeWidgetItem* pMib2 = FindItem(*dlg.Tree(), QStringLiteral("[mib-2]"));
    ASSERT_NE(pMib2, nullptr);
    EXPECT_TRUE(pMib2->isExpanded());
    EXPECT_TRUE(pMib2->parent()->isExpanded());
    QTreeWidgetItem* pSystem = FindItem(*dlg.Tree(), QStringLiteral("[system]"));
    ASSERT_NE(pSystem, nullptr);
    // The opening ends below mib-2: system itself is visible there, but its objects stay hidden
    // until it is opened.
    EXPECT_FALSE(pSystem->isExpanded());
    EXPECT_TRUE(dlg.Tree()->topLevelItem(0)->isExpanded());

    // Children in sub-identifier order.
    QTreeWidgetItem* pEntry = pTable->child(0);
    ASSERT_NE(pEntry, nullptr);
    EXPECT_TRUE(pEntry->text(0).startsWith(QStringLiteral("[ifEntry]")));
    // ifIndex is sub-identifier 1 of ifEntry and ifDescr is 2, so they are children 0 and 1.
    EXPECT_TRUE(pEntry->child(0)->text(0).startsWith(QStringLiteral("ifIndex ")));
    EXPECT_TRUE(pEntry->child(1)->text(0).startsWith(QStringLiteral("ifDescr ")));
}

TEST_F(MibTreePicker, SelectionFillsNameDescriptionAndMembers) {
    CMibTree dlg;
    dlg.OnInitDialog();
    // Setting the current item is all it takes: the name, the edit field, the description and the
    // profile follow from the selection.
    dlg.Tree()->setCurrentItem(FindItem(*dlg.Tree(), QStringLiteral("sysContact ")));
    EXPECT_EQ(dlg.m_strOid, QStringLiteral("sysContact"));
    EXPECT_EQ(dlg.OidEdit()->text(), QStringLiteral("sysContact"));
    EXPECT_TRUE(dlg.Description()->toPlainText().contains(QStringLiteral("contact person")))
        << dlg.Description()->toPlainText().toStdString();
    // The profile stores the whole item text with its OID, not just the name, and does so at the
    // selection, before any OK.
    EXPECT_EQ(Profile("LASTSEL_OID"),
              FindItem(*dlg.Tree(), QStringLiteral("sysContact "))->text(0).toStdString());

    dlg.Tree()->setCurrentItem(FindItem(*dlg.Tree(), QStringLiteral("[system]")));
    // A group keeps its brackets in m_strOid, and its members are collected in the two name lists.
    // sysDescr is read-only, so it appears among the readable names but not among the settable
    // ones.
    EXPECT_EQ(dlg.m_strOid, QStringLiteral("[system]"));
    EXPECT_TRUE(dlg.m_SettableNames.contains(QStringLiteral("sysContact")));
    EXPECT_FALSE(dlg.m_SettableNames.contains(QStringLiteral("sysDescr")));
    EXPECT_TRUE(dlg.m_ReadableNames.contains(QStringLiteral("sysDescr")));
}

TEST_F(MibTreePicker, OkRulesAndIndex) {
    // Blanks and a leading dot are dropped from the index, so " .1 " gives ifDescr.1 just like
    // "1", while "$i" is taken as it stands. With the box unchecked the 7 is ignored. For a table
    // the index does not go to the group's name but to its members.
    struct {
        const char* pItem;
        bool bAddIndex;
        const char* pIndex;
        const char* pOid;
    } cases[] = {
        {"ifDescr ", true, "1", "ifDescr.1"},   {"ifDescr ", true, " .1 ", "ifDescr.1"},
        {"ifDescr ", true, "$i", "ifDescr.$i"}, {"ifDescr ", false, "7", "ifDescr"},
        {"[ifTable]", true, "3", "[ifTable]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pItem + std::string("/") + c.pIndex);
        // A new dialog for each case, since OnOK ends it. SetUp does not run between the cases, so
        // a later dialog opens with the item that the case before it left in the profile.
        CMibTree dlg;
        dlg.OnInitDialog();
        dlg.Tree()->setCurrentItem(FindItem(*dlg.Tree(), QString::fromUtf8(c.pItem)));
        dlg.AddIndexCheck()->setChecked(c.bAddIndex);
        dlg.IndexCombo()->setEditText(QString::fromUtf8(c.pIndex));
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_strOid, QString::fromUtf8(c.pOid));
        // A bracket marks a group. Index 3 then shows up as ifIndex.3 and ifDescr.3 in the member
        // list; a single object leaves both lists empty because its name already says everything.
        if (dlg.m_strOid.contains(QLatin1Char('['))) {
            EXPECT_TRUE(dlg.m_ReadableNames.contains(QStringLiteral("ifIndex.3")));
            EXPECT_TRUE(dlg.m_ReadableNames.contains(QStringLiteral("ifDescr.3")));
            EXPECT_TRUE(dlg.m_SettableNames.isEmpty()); // ifEntry itself is not settable
        } else {
            EXPECT_TRUE(dlg.m_ReadableNames.isEmpty());
            EXPECT_TRUE(dlg.m_SettableNames.isEmpty());
        }
    }
    EXPECT_TRUE(Host().m_messages.isEmpty());
}

TEST_F(MibTreePicker, OkRefusedWithoutNameOrIndex) {
    CMibTree dlg;
    dlg.OnInitDialog();
    dlg.OidEdit()->clear();
    dlg.OnOK();
    EXPECT_EQ(Host().m_messages, QStringList{QStringLiteral("OIDが選択されていません。")});
    // A refused OK leaves the dialog open, so the same dialog can be corrected and tried again
    // below.
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    dlg.OidEdit()->setText(QStringLiteral("myObject.5")); // typed by hand, taken unchanged
    dlg.AddIndexCheck()->setChecked(true);
    dlg.IndexCombo()->setEditText(QString());
    dlg.OnOK();
    // The messages add up within the test, so this one is the second. The name passes now, and
    // only the empty index is refused.
    EXPECT_EQ(Host().m_messages.value(1), QStringLiteral("Indexが設定されていません。"));
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    dlg.AddIndexCheck()->setChecked(false);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The name need not exist in the tree, and its ".5" is kept although no index is added.
    EXPECT_EQ(dlg.m_strOid, QStringLiteral("myObject.5"));
}

TEST_F(MibTreePicker, LastSelectionAndFilterRemembered) {
    {
        CMibTree dlg;
        dlg.OnInitDialog();
        dlg.Tree()->setCurrentItem(FindItem(*dlg.Tree(), QStringLiteral("ifType ")));
        // The filter is changed after the selection. The check for ifType below therefore also
        // shows that filling the tree anew does not overwrite the remembered item.
        SelectFilter(dlg, QStringLiteral("IF-MIB"));
        dlg.reject(); // both are kept also on cancel
    }
    EXPECT_EQ(Profile("LASTSEL_FILTER"), "IF-MIB");
    CMibTree dlg;
    // A remembered choice wins over a name set by the caller, so "preset" has to give way to
    // ifType.
    dlg.m_strOid = QStringLiteral("preset");
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Filter()->currentText(), QStringLiteral("IF-MIB"));
    EXPECT_EQ(dlg.m_strOid, QStringLiteral("ifType"));
    ASSERT_NE(dlg.Tree()->currentItem(), nullptr);
    EXPECT_TRUE(dlg.Tree()->currentItem()->text(0).startsWith(QStringLiteral("ifType ")));

    // A saved text matches the first entry beginning with it, case-insensitively.
    platform::CUserProfile("VIREL").WriteProfileString("ORVALE", "LASTSEL_FILTER", "if-m");
    CMibTree other;
    other.OnInitDialog();
    // Only the beginning is compared, because another module whose name starts the same way may
    // stand before IF-MIB.
    EXPECT_TRUE(
        other.Filter()->currentText().startsWith(QStringLiteral("IF-M"), Qt::CaseInsensitive));
    platform::CUserProfile("VIREL").WriteProfileString("ORVALE", "LASTSEL_FILTER", "no-such");
    CMibTree none;
    none.OnInitDialog();
    // A saved filter that fits no entry falls back to the first one, which shows everything.
    EXPECT_EQ(none.Filter()->currentIndex(), 0);
}

TEST_F(MibTreePicker, FirstOpeningKeepsThePresetName) {
    // No remembered choice: showing the tree and giving it the focus changes nothing.
    CMibTree dlg;
    dlg.m_strOid = QStringLiteral("sysDescr.0");
    dlg.OnInitDialog();
    dlg.show();
    // A Qt item view without a current item makes its first item current when it gets the focus.
    // That must not count as a choice, or the root's name would replace the preset one.
    dlg.Tree()->setFocus();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    // Sent by hand as well, because setFocus delivers the event only when the window is active,
    // which a test run cannot count on.
    QApplication::sendEvent(dlg.Tree(), &focusIn);
    QApplication::processEvents();
    EXPECT_EQ(dlg.OidEdit()->text(), QStringLiteral("sysDescr.0"));
    dlg.OnOK();
    EXPECT_EQ(dlg.m_strOid, QStringLiteral("sysDescr.0"));
}

TEST_F(MibTreePicker, Filters) {
    CMibTree dlg;
    dlg.OnInitDialog();
    // Taken from the unfiltered tree, as the reference for the next filter.
    QStringList allGroups;
    for (QTreeWidgetItemIterator it(dlg.Tree()); *it; ++it)
        if (Icon(*it) == QStringLiteral("CLOSE") &&
            (!(*it)->parent() || Icon((*it)->parent()) == QStringLiteral("CLOSE")))
            allGroups << (*it)->text(0); // not below a leaf (sysUpTimeInstance)

    // This filter removes read-only objects and notifications but keeps the groups, even those
    // that end up without a settable object. Whatever has children is shown opened.
    SelectFilter(dlg, QStringLiteral("SET可能のみ"));
    QStringList groups;
    int nSettable = 0;
    for (QTreeWidgetItemIterator it(dlg.Tree()); *it; ++it) {
        QString icon = Icon(*it);
        EXPECT_NE(icon, QStringLiteral("TAP")) << (*it)->text(0).toStdString();
        EXPECT_NE(icon, QStringLiteral("HIGH")) << (*it)->text(0).toStdString();
        if (icon == QStringLiteral("CLOSE"))
            groups << (*it)->text(0);
        nSettable += icon == QStringLiteral("NORMAL");
        EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded());
    }
    for (const QString& g : allGroups)
        EXPECT_TRUE(groups.contains(g)) << g.toStdString();
    // Guards against a tree of bare groups, which would pass the checks in the loop.
    EXPECT_GT(nSettable, 0);

    SelectFilter(dlg, QStringLiteral("TRAP識別子"));
    for (QTreeWidgetItemIterator it(dlg.Tree()); *it; ++it) {
        QString icon = Icon(*it);
        EXPECT_TRUE(icon == QStringLiteral("CLOSE") || icon == QStringLiteral("HIGH"));
        if (icon == QStringLiteral("CLOSE")) {
            bool bNotification = false;
            for (QTreeWidgetItemIterator sub(*it); *sub && !bNotification; ++sub) {
                if (Icon(*sub) == QStringLiteral("HIGH"))
                    bNotification = true;
            }
            EXPECT_TRUE(bNotification) << (*it)->text(0).toStdString();
        }
    }
    EXPECT_NE(FindItem(*dlg.Tree(), QStringLiteral("linkUp ")), nullptr);

    SelectFilter(dlg, QStringLiteral("IF-MIB"));
    EXPECT_NE(FindItem(*dlg.Tree(), QStringLiteral("ifDescr ")), nullptr);
    // sysDescr comes from another module than IF-MIB, so the module filter has to leave it out.
    EXPECT_EQ(FindItem(*dlg.Tree(), QStringLiteral("sysDescr ")), nullptr);
    // The filter is saved as soon as it changes; this dialog has not been closed.
    EXPECT_EQ(Profile("LASTSEL_FILTER"), "IF-MIB");
}

TEST_F(MibTreePicker, SearchGoesForwardOnly) {
    CMibTree dlg;
    dlg.OnInitDialog();
    // The search starts from the current item. ifSpeed is sub-identifier 5 of ifEntry and ifDescr
    // is 2, so it lies ahead.
    dlg.Tree()->setCurrentItem(FindItem(*dlg.Tree(), QStringLiteral("ifDescr ")));
    dlg.SearchEdit()->setText(QStringLiteral("ifSpeed"));
    dlg.OnSearch();
    ASSERT_NE(dlg.Tree()->currentItem(), nullptr);
    EXPECT_TRUE(dlg.Tree()->currentItem()->text(0).startsWith(QStringLiteral("ifSpeed ")));
    EXPECT_EQ(dlg.m_strOid, QStringLiteral("ifSpeed"));

    // From the last item nothing more is found, although earlier items match.
    QTreeWidgetItem* pLast = dlg.Tree()->topLevelItem(0);
    // Going to the last child at each level ends at the last item in pre-order.
    while (pLast->childCount() > 0)
        pLast = pLast->child(pLast->childCount() - 1);
    dlg.Tree()->setCurrentItem(pLast);
    // The search text is still ifSpeed, which stands before this item. The search does not start
    // over at the top, so it reports a failure and leaves the selection where it was.
    dlg.OnSearch();
    EXPECT_EQ(Host().m_messages,
              QStringList{QStringLiteral("指定の文字列を含むオブジェクトが見つかりません。")});
    EXPECT_EQ(dlg.Tree()->currentItem(), pLast);
}
