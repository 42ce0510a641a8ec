// The MIB module tool on the test program folder: module files cut from a text, the reload,
// the load log, and description files built from the tree and attached to it.
#include "common/charset/Charset.h"
#include "common/snmp/MibTree.h"
#include "manager/mibtools/CMibToolDlg.h"
#include "manager/widgets/CMibTree.h"
#include "tests/manager/mibtools/MibToolsTestEnv.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <sys/stat.h>

using mibtest::Host;
using mibtest::ProgramFolder;

namespace {

// The text begins with a line that belongs to no module, and both modules are indented by three
// spaces, so adding it has to cut out the modules and drop the margin. The second module only
// imports, which gives the later steps a module that has no objects to describe.
const char* kModules = "Test modules\n"
                       "   ORVALE-TEST-MIB DEFINITIONS ::= BEGIN\n"
                       "   IMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises\n"
                       "       FROM SNMPv2-SMI;\n"
                       "   orvaleTestMib MODULE-IDENTITY\n"
                       "       LAST-UPDATED \"202601010000Z\"\n"
                       "       ORGANIZATION \"test\"\n"
                       "       CONTACT-INFO \"test\"\n"
                       "       DESCRIPTION \"Test module.\"\n"
                       "       ::= { enterprises 99999 }\n"
                       "   orvaleTestValue OBJECT-TYPE\n"
                       "       SYNTAX Integer32\n"
                       "       MAX-ACCESS read-only\n"
                       "       STATUS current\n"
                       "       DESCRIPTION\n"
                       "           \"A test value.\"\n"
                       "       ::= { orvaleTestMib 1 }\n"
                       "   END\n"
                       "   ORVALE-IMPORT-MIB DEFINITIONS ::= BEGIN\n"
                       "   IMPORTS enterprises FROM SNMPv2-SMI;\n"
                       "   END\n";

// stat follows links, so a link whose target is gone counts as missing.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Gives -1 when the combo has no such entry, which is why the tests compare with 0 instead of
// testing for truth.
int FindModule(QComboBox& combo, const char* pName) {
    return combo.findText(QString::fromUtf8(pName));
}

} // namespace

TEST(MibToolDlg, ModulesDescriptionsAndReload) {
    // The program folder is shared by all tests of the process and is not emptied here, so
    // whatever this test adds to Mibs and MibDescr has to be deleted again by its end.
    mibtest::ResetState();
    const std::string mibs = ProgramFolder() + "Mibs/";
    const std::string descr = ProgramFolder() + "MibDescr/";
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("rfc.txt"), kModules);

    CMibToolDlg dlg;
    dlg.OnInitDialog();
    // The list shows file names while the combo shows module names, so the same module is looked
    // up as IF-MIB.txt here and as IF-MIB below.
    EXPECT_FALSE(
        dlg.ModuleList()->findItems(QStringLiteral("IF-MIB.txt"), Qt::MatchExactly).isEmpty());
    EXPECT_GE(FindModule(*dlg.ModuleCombo(), "IF-MIB"), 0);
    EXPECT_EQ(dlg.ModuleList()->currentRow(), 0);

    dlg.AddModulesFromFile(dir.File("rfc.txt"));
    EXPECT_TRUE(Host().m_messages.isEmpty()) << Host().m_messages.join('|').toStdString();
    // The exact bytes show the cutting: "   IMPORTS" has become "IMPORTS", nothing of the
    // neighbouring module is left, and the file ends with a line break after END.
    EXPECT_EQ(testsupport::ReadFileBytes(mibs + "ORVALE-IMPORT-MIB.txt"),
              "ORVALE-IMPORT-MIB DEFINITIONS ::= BEGIN\n"
              "IMPORTS enterprises FROM SNMPv2-SMI;\nEND\n");
    ASSERT_TRUE(Exists(mibs + "ORVALE-TEST-MIB.txt"));
    EXPECT_GE(FindModule(*dlg.ModuleCombo(), "ORVALE-TEST-MIB"), 0); // reloaded
    // The description comes back without its quotes, and it is there without a call of ReloadMibs,
    // so adding modules has loaded them as well.
    EXPECT_EQ(GetMibDescription("orvaleTestValue"), "A test value.");

    // The same text again: every module refused with its full path.
    dlg.AddModulesFromFile(dir.File("rfc.txt"));
    // One message for each of the two modules, in the order of the text, so index 0 belongs to
    // ORVALE-TEST-MIB.
    ASSERT_EQ(Host().m_messages.size(), 2);
    EXPECT_EQ(Host().m_messages[0],
              QStringLiteral("既に、MIBモジュールファイル%1が存在するため追加できません。")
                  .arg(QString::fromStdString(mibs + "ORVALE-TEST-MIB.txt")));
    // Cleared because the next check compares the whole list and would otherwise see these two as
    // well.
    Host().m_messages.clear();

    // A description file from the loaded tree, then edited and attached at the reload.
    dlg.ModuleCombo()->setCurrentIndex(FindModule(*dlg.ModuleCombo(), "ORVALE-TEST-MIB"));
    EXPECT_TRUE(dlg.MakeDescrButton()->isEnabled());
    dlg.OnMakeDescr();
    const std::string file = descr + "ORVALE-TEST-MIB.txt";
    // Each entry is the name after '#', the quoted text and two empty lines. The MODULE-IDENTITY
    // node has a description too and comes before its child.
    EXPECT_EQ(testsupport::ReadFileBytes(file), "#orvaleTestMib\n\"Test module.\"\n\n\n"
                                                "#orvaleTestValue\n\"A test value.\"\n\n\n");
    // The reload keeps the chosen module, so the second call below meets the same module and its
    // existing file.
    EXPECT_EQ(dlg.ModuleCombo()->currentText(), QStringLiteral("ORVALE-TEST-MIB"));
    dlg.OnMakeDescr();
    EXPECT_EQ(Host().m_messages,
              QStringList{QStringLiteral("既に、MIB説明ファイル%1が存在するため追加できません。")
                              .arg(QString::fromStdString(file))});

    // The file is written in CP932 while the checks below compare UTF-8, so the text has to be
    // converted on loading. It is written behind the dialog's back and takes effect only with the
    // reload.
    testsupport::WriteFileBytes(file, charset::Utf8ToCp932("#orvaleTestValue\n\"試験用の値\n"
                                                           "二行目\"\n"));
    dlg.ReloadMibs();
    // Five characters of three UTF-8 bytes each make 15 bytes. Only this first line is compared
    // exactly; the second is searched for, which leaves the form of the line break open.
    EXPECT_EQ(GetMibDescription("orvaleTestValue").substr(0, 15), "試験用の値");
    EXPECT_NE(GetMibDescription("orvaleTestValue").find("二行目"), std::string::npos);
    {
        // The picker reads the tree that the tool has just reloaded, and it is destroyed at the
        // end of the block, before the next steps change that tree again.
        CMibTree picker; // shows the edited text
        picker.OnInitDialog();
        picker.Tree()->setCurrentItem(mibtest::FindItem(*picker.Tree(), "orvaleTestValue "));
        EXPECT_TRUE(picker.Description()->toPlainText().contains(QStringLiteral("試験用の値")))
            << picker.Description()->toPlainText().toStdString();
    }

    // A module without objects of its own gives no file.
    dlg.ModuleCombo()->setCurrentIndex(FindModule(*dlg.ModuleCombo(), "ORVALE-IMPORT-MIB"));
    dlg.OnMakeDescr();
    EXPECT_FALSE(Exists(descr + "ORVALE-IMPORT-MIB.txt"));

    // Description files: listed, deleted.
    ASSERT_EQ(dlg.DescrCombo()->findText(QStringLiteral("ORVALE-TEST-MIB.txt")), 0);
    dlg.DescrCombo()->setCurrentIndex(0);
    dlg.OnEditDescr();
    // value(0) yields an empty string when nothing was opened, so a missing call fails the
    // comparison instead of indexing past the end.
    EXPECT_EQ(Host().m_opened.value(0).toStdString(), file);
    dlg.OnDeleteDescr();
    EXPECT_FALSE(Exists(file));
    // With the file gone, the DESCRIPTION of the module itself shows again, and the deletion alone
    // is enough to bring it back.
    EXPECT_EQ(GetMibDescription("orvaleTestValue"), "A test value.");

    // Module files deleted; the tree loses them.
    for (const char* name : {"ORVALE-TEST-MIB.txt", "ORVALE-IMPORT-MIB.txt"}) {
        // Searched anew in each pass because the deletion before it has changed the list.
        auto items = dlg.ModuleList()->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        dlg.ModuleList()->setCurrentItem(items[0]);
        dlg.OnDeleteModule();
        EXPECT_FALSE(Exists(mibs + name));
    }
    EXPECT_LT(FindModule(*dlg.ModuleCombo(), "ORVALE-TEST-MIB"), 0);
    // A name that is no longer in the tree gives an empty description.
    EXPECT_EQ(GetMibDescription("orvaleTestValue"), "");
}

TEST(MibToolDlg, LoadLogShowsTheErrorsOfTheLastLoad) {
    mibtest::ResetState();
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("broken.txt"),
                                "ORVALE-BROKEN-MIB DEFINITIONS ::= BEGIN\n"
                                "IMPORTS noSuchThing FROM ORVALE-NO-SUCH-MIB;\nEND\n");
    CMibToolDlg dlg;
    dlg.OnInitDialog();
    // The import cannot be resolved, yet the file is added all the same: the log names the missing
    // module and the list below has the new file.
    dlg.AddModulesFromFile(dir.File("broken.txt"));
    EXPECT_TRUE(dlg.LogView()->toPlainText().contains(QStringLiteral("ORVALE-NO-SUCH-MIB")))
        << dlg.LogView()->toPlainText().toStdString();
    auto items =
        dlg.ModuleList()->findItems(QStringLiteral("ORVALE-BROKEN-MIB.txt"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    dlg.ModuleList()->setCurrentItem(items[0]);
    // Deleting the file loads the modules again, and the log then holds nothing of the earlier
    // load. It also keeps the broken module away from other tests.
    dlg.OnDeleteModule();
    EXPECT_FALSE(dlg.LogView()->toPlainText().contains(QStringLiteral("ORVALE-NO-SUCH-MIB")));
}

TEST(MibToolDlg, DescriptionFilesFromAText) {
    mibtest::ResetState();
    testsupport::TempDir dir;
    // A copy of a description file, named after the chosen file.
    testsupport::WriteFileBytes(dir.File("mine.txt"), "#sysLocation  \n\"Where it stands.\"\n");
    CMibToolDlg dlg;
    dlg.OnInitDialog();
    dlg.AddDescrFromFile(dir.File("mine.txt"));
    const std::string file = ProgramFolder() + "MibDescr/mine.txt";
    // The two spaces after the name are gone, so the text is parsed and written anew, not copied
    // byte for byte.
    EXPECT_EQ(testsupport::ReadFileBytes(file), "#sysLocation\n\"Where it stands.\"\n");
    // The file is called mine.txt, yet it describes an object of a standard module: entries are
    // attached by object name, not by file name.
    EXPECT_EQ(GetMibDescription("sysLocation"), "Where it stands.");
    dlg.AddDescrFromFile(dir.File("mine.txt"));
    EXPECT_EQ(Host().m_messages.size(), 1);
    // Removed directly and not through the dialog, so the tree keeps the text until the reload.
    std::remove(file.c_str());
    dlg.ReloadMibs();
    EXPECT_NE(GetMibDescription("sysLocation"), "Where it stands.");
}
