// MIB loading from a program folder, compared with the library's own snmptranslate; the MIB
// log; descriptions from the description files; the readable columns of tables.
#include "tests/common/snmp/SnmpTestEnv.h"

#include "common/charset/Charset.h"
#include "common/snmp/MibTree.h"
#include "common/snmp/SnmpResultText.h"
#include "platform/ProgramFolder.h"

#include <cstdio>
#include <dirent.h>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// A program folder whose Mibs hold the built modules and one broken module.
class MibFolderTest : public ::testing::Test {
protected:
    // The order matters: the folder must be complete before the library starts on it, and
    // SetProgramFolder must run before ProgramPath builds the log and description paths. All tests
    // of the suite share the tree loaded here, so a test that reloads has to leave an equal one
    // behind.
    static void SetUpTestSuite() {
        s_folder = new TempDir;
        std::string mibs = s_folder->File("Mibs");
        mkdir(mibs.c_str(), 0755);
        mkdir(s_folder->File("log").c_str(), 0755); // found as "Log" regardless of case
        mkdir(s_folder->File("MibDescr").c_str(), 0755);
        // Links instead of copies let the broken module sit beside the built ones without touching
        // the real Mibs folder.
        std::string src = ProgramDir() + "Mibs/";
        if (DIR* d = opendir(src.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    symlink((src + e->d_name).c_str(), (mibs + "/" + e->d_name).c_str());
            closedir(d);
        }
        // Two different faults: brokenThing hangs under a parent that the module neither defines
        // nor imports, while brokenOther breaks the syntax itself.
        WriteFileBytes(mibs + "/ORVALE-BROKEN-MIB.txt",
                       "ORVALE-BROKEN-MIB DEFINITIONS ::= BEGIN\n"
                       "IMPORTS enterprises FROM SNMPv2-SMI;\n"
                       "brokenThing OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only\n"
                       "   STATUS current DESCRIPTION \"x\" ::= { noSuchParent 1 }\n"
                       "brokenOther OBJECT-TYPE SYNTAX ( :: garbage\n"
                       "END\n");
        // Descriptions: CP932, CR LF, one entry spanning lines, one with a blank after "#".
        WriteFileBytes(s_folder->File("MibDescr/orvale.txt"),
                       charset::Utf8ToCp932("#sysDescr\r\n"
                                            "  \"機器の説明\r\n"
                                            "second line\" after the quote\r\n"
                                            "\r\n"
                                            "# sysName\r\n"
                                            "\"not used\"\r\n"
                                            "#sysContact\r\n"
                                            "no quote here\r\n"
                                            "\"管理者\"\r\n"));
        platform::SetProgramFolder(s_folder->Path());
        snmptest::StartLibrary(s_folder->Path());
        // The path is given with a backslash and a capital L, yet the tests read log/MIBLOG.txt,
        // so ProgramPath has to settle both separator and case.
        LoadMibs(platform::ProgramPath("Log\\MIBLOG.txt"), platform::ProgramPath("MibDescr"));
    }
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }

    // snmptranslate over the same Mibs folder.
    static std::string Translate(const std::string& args) {
        // MIBS=ALL makes the tool read the whole folder, broken module included; its complaints go
        // to /dev/null. args stays unquoted because the shell has to split it into separate
        // options.
        std::string cmd = "MIBDIRS='" + s_folder->File("Mibs") + "' MIBS=ALL snmptranslate " +
                          args + " 2>/dev/null";
        std::string out;
        // An empty result stands for a failure, be it a popen error or a missing tool.
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
                out.append(buf, n);
            pclose(p);
        }
        return out;
    }

    // A pointer, so that the folder is made when the suite starts, not at program start. It must
    // outlive the last test, because Translate and the reloads still read from it.
    static TempDir* s_folder;
};
TempDir* MibFolderTest::s_folder = nullptr;

} // namespace

// The tool's answer is the reference: an object is looked up by qualified name and by bare label,
// then its OID is turned back into the label.
TEST_F(MibFolderTest, NamesAndOidsAgreeWithSnmptranslate) {
    for (const char* name :
         {"SNMPv2-MIB::sysDescr", "IF-MIB::ifDescr", "IF-MIB::ifHCInOctets",
          "HOST-RESOURCES-MIB::hrStorageUsed", "IP-MIB::ipAdEntAddr",
          "Printer-MIB::prtMarkerSuppliesLevel", "NET-SNMP-EXTEND-MIB::nsExtendOutput1Line",
          "SNMP-FRAMEWORK-MIB::snmpEngineBoots"}) {
        std::string expected = Translate(std::string("-On ") + name);
        ASSERT_FALSE(expected.empty()) << name;
        // The index of the last character before the newline equals the length once the dot is
        // gone: for ".1.3.6\n" it is 5, and substr(1, 5) gives "1.3.6".
        expected = expected.substr(1, expected.find_last_not_of("\n")); // no leading dot
        EXPECT_EQ(GetNumericOid(name), expected) << name;
        std::string label = std::string(name).substr(std::string(name).find("::") + 2);
        EXPECT_EQ(GetNumericOid(label), expected) << label;
        // -OS prints "MODULE::label" and a newline, so GetShortName must strip both the module and
        // the line end.
        EXPECT_EQ(GetShortName(Translate("-OS " + expected)), label);
    }
}

TEST_F(MibFolderTest, TableColumnsAgreeWithSnmptranslate) {
    // Readable columns are the -R-- and -RW- children of the entry.
    const std::regex column(R"(^   \+-- (\S{4}) +\S+ +([A-Za-z][\w-]*)\((\d+)\))");
    for (const char* entry : {"ifEntry", "ifXEntry", "hrStorageEntry", "ipAddrEntry",
                              "prtMarkerSuppliesEntry", "nsExtendConfigEntry"}) {
        // -Tp draws the subtree with an access mark for each node; -IR lets the tool find the
        // entry by its bare label.
        std::string tree = Translate(std::string("-IR -Tp -OS ") + entry);
        ASSERT_FALSE(tree.empty()) << entry;
        std::string expected;
        size_t start = 0;
        while (start < tree.size()) {
            // On a last line without a newline, nl is npos: substr then takes the rest, and start
            // jumps to the end to stop the loop.
            size_t nl = tree.find('\n', start);
            std::string line = tree.substr(start, nl - start);
            start = nl == std::string::npos ? tree.size() : nl + 1;
            std::smatch m;
            // The pattern is anchored to a three-blank indent, so deeper nodes do not match. The
            // names are joined by tabs in tree order, the form GetTableColumnNames has to return.
            if (std::regex_search(line, m, column) && (m[1] == "-R--" || m[1] == "-RW-"))
                expected += (expected.empty() ? "" : "\t") + m[2].str();
        }
        EXPECT_EQ(GetTableColumnNames(entry), expected) << entry;
        // The entry name in square brackets must give the same columns.
        EXPECT_EQ(GetTableColumnNames(std::string("[") + entry + "]"), expected) << entry;
    }
    // nsExtendConfigEntry's columns are read-create: none is listed.
    EXPECT_EQ(GetTableColumnNames("nsExtendConfigEntry"), "");
    // An unknown entry gives the same empty text as a known one without readable columns, so
    // callers cannot tell the two apart.
    EXPECT_EQ(GetTableColumnNames("noSuchEntry"), "");
}

TEST_F(MibFolderTest, BrokenModuleMessagesLandInTheMibLog) {
    std::string log = ReadFileBytes(s_folder->File("log/MIBLOG.txt"));
    EXPECT_NE(log.find("ORVALE-BROKEN-MIB"), std::string::npos) << log;
    // This exact spelling is the marker for a name that does not resolve; callers compare against
    // it.
    EXPECT_EQ(GetNumericOid("brokenThing"), "UnknowOID");
    // The good modules are loaded all the same.
    EXPECT_EQ(GetNumericOid("ifDescr"), "1.3.6.1.2.1.2.2.1.2");

    // Reloading rewrites the log rather than appending to it.
    LoadMibs(platform::ProgramPath("Log\\MIBLOG.txt"), platform::ProgramPath("MibDescr"));
    std::string again = ReadFileBytes(s_folder->File("log/MIBLOG.txt"));
    // The same modules give the same messages, so equal sizes are enough; an appended log would be
    // longer.
    EXPECT_EQ(again.size(), log.size());
}

TEST_F(MibFolderTest, DescriptionsFromTheDescriptionFiles) {
    // The text runs from the first quote to the closing one, across the line end. The break turns
    // into a newline with an indent, and the words after the closing quote are dropped.
    EXPECT_EQ(GetMibDescription("sysDescr"), "機器の説明\n             \t second line");
    // The unquoted line under #sysContact is skipped and the quoted one after it is taken.
    EXPECT_EQ(GetMibDescription("sysContact"), "管理者");
    // " sysName" names no object: sysName keeps its module description.
    EXPECT_NE(GetMibDescription("sysName").find("administratively-assigned name"),
              std::string::npos);
    EXPECT_EQ(GetMibDescription("noSuchObjectAnywhere"), "");
    // Reloading the tree re-attaches them.
    LoadMibs("", platform::ProgramPath("MibDescr"));
    EXPECT_EQ(GetMibDescription("sysContact"), "管理者");
}
