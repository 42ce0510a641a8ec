// The application's tables: icons, polling catalog, sysObjectID table and the string maps.
#include "common/charset/Charset.h"
#include "common/snmp/MibTree.h"
#include "common/snmp/SnmpLibrary.h"
#include "manager/shell/CVIRELApp.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "tests/manager/shell/ShellTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

class ShellTables : public ShellTest {};

TEST_F(ShellTables, IconsAreFoundWithoutRegardToCaseAndFallBackToDefault) {
    CVIRELApp app;
    // The copy has a lower-case name and an upper-case extension, so it covers both spellings in
    // one file.
    fs::copy_file(Program("ICON/ROUTER.ico"), Program("ICON/switch2.ICO"));
    ASSERT_TRUE(app.LoadIcons(m_folder->Path()));
    const int nRouter = app.GetIconIndex("ROUTER");
    ASSERT_GE(nRouter, 0);
    for (const char* name : {"router", "Router", "ROUTER"})
        EXPECT_EQ(app.GetIconIndex(name), nRouter) << name;
    EXPECT_GE(app.GetIconIndex("SWITCH2"), 0) << "an upper-case extension is an icon file too";
    const int nDefault = app.GetIconIndex("DEFAULT");
    ASSERT_GE(nDefault, 0);
    EXPECT_NE(nDefault, nRouter);
    // A symbol without an icon file, and an empty name, are drawn with the DEFAULT icon and not
    // left without a picture.
    EXPECT_EQ(app.GetIconIndex("NO_SUCH_SYMBOL"), nDefault);
    EXPECT_EQ(app.GetIconIndex(""), nDefault);
    // Both sizes share the index.
    EXPECT_EQ(app.GetLargeImage(nRouter).size(), QSize(32, 32));
    EXPECT_FALSE(app.GetSmallIcon(nRouter).isNull());

    // DEFAULT is an ordinary file in the folder. Once it is gone and the icons are loaded again,
    // an unknown symbol yields -1, so callers have to expect that value. Icons that are present
    // are still found.
    fs::remove(Program("ICON/DEFAULT.ico"));
    ASSERT_TRUE(app.LoadIcons(m_folder->Path()));
    EXPECT_EQ(app.GetIconIndex("NO_SUCH_SYMBOL"), -1);
    EXPECT_GE(app.GetIconIndex("router"), 0);
}

TEST_F(ShellTables, IconLoadingFailsWithoutIconsOrOnABrokenFile) {
    CVIRELApp app;
    for (const auto& entry : fs::directory_iterator(Program("ICON")))
        fs::remove(entry.path());
    EXPECT_FALSE(app.LoadIcons(m_folder->Path())) << "no icon file";
    // Now the folder does hold an icon file, but one that cannot be read, and the loading fails as
    // a whole.
    testsupport::WriteFileBytes(Program("ICON/BROKEN.ico"), "not an icon");
    EXPECT_FALSE(app.LoadIcons(m_folder->Path())) << "a file without an icon";
}

TEST_F(ShellTables, CatalogComesFromTheIniThenPollingTxtAndUpollingReplacesBoth) {
    // Two entries count. The PING line stands in another section, the # line is a comment, one
    // line has no equals sign, and the last belongs to the section after [POLLING].
    WriteCp932("config/orvale.ini",
               "[OTHER]\nPING=not this\n[POLLING]\n# comment=skipped\n"
               "  MIBGET:ifOperStatus.1=1=稼動状態  \nno equals sign\nTCP:web:80=WEB\n"
               "[NEXT]\nEXEC:x=after the section\n");
    CVIRELApp app;
    EXPECT_EQ(app.LoadPollingCatalog(), 2);
    // A definition holding "=" is split at the last one.
    EXPECT_EQ(app.GetPollingName("MIBGET:ifOperStatus.1=1"), "稼動状態");
    EXPECT_EQ(app.GetPollingName("TCP:web:80"), "WEB");
    // A definition without a name is shown as itself in parentheses, which also proves that the
    // [OTHER] entry was not taken.
    EXPECT_EQ(app.GetPollingName("PING"), "(PING)");

    // A tab or a blank may end the definition. Two lines are usable and join the two from the ini
    // file, giving 4; "lonely" has no name and is left out.
    WriteCp932("config/polling.txt", "# comment\nPING\tPING応答\t基本 \nTCP:ssh:22 SSH\nlonely\n");
    EXPECT_EQ(app.LoadPollingCatalog(), 4);
    // The catalog keeps the name and the group together with a tab between them and the blanks at
    // the end removed. GetPollingName returns the part before the tab.
    EXPECT_EQ(app.m_pollingCatalog["PING"], "PING応答\t基本");
    EXPECT_EQ(app.GetPollingName("PING"), "PING応答");
    EXPECT_EQ(app.GetPollingName("TCP:ssh:22"), "SSH");
    EXPECT_EQ(app.m_pollingGroups.count("基本"), 1u);
    EXPECT_EQ(app.GetPollingName("lonely"), "(lonely)");

    WriteCp932("config/upolling.txt", "EXEC:chk:/bin/true\t検査\tコマンド\n");
    EXPECT_EQ(app.LoadPollingCatalog(), 1) << "the user's catalog replaces the others";
    EXPECT_EQ(app.GetPollingName("EXEC:chk:/bin/true"), "検査");
    // Loading starts the catalog afresh but adds to the set of groups, so a group from a file that
    // is no longer used remains.
    EXPECT_EQ(app.m_pollingGroups.count("基本"), 1u) << "groups stay";
    EXPECT_EQ(app.m_pollingGroups.count("コマンド"), 1u);
}

TEST_F(ShellTables, SavedCatalogLoadsBackWithNamesAndGroups) {
    CVIRELApp app;
    app.m_pollingCatalog["PING"] = "疎通\t基本";
    app.m_pollingCatalog["MIBGET:sysUpTime.0>0"] = "稼動時間";
    app.SavePollingCatalog();
    const std::string bytes = testsupport::ReadFileBytes(Program("config/upolling.txt"));
    // Lines are written in key order, not in the order of insertion, so MIBGET precedes PING. Each
    // holds the definition, a tab and the stored value, whose own tab makes the group a third
    // field.
    EXPECT_EQ(charset::Cp932ToUtf8(bytes),
              "MIBGET:sysUpTime.0>0\t稼動時間\r\nPING\t疎通\t基本\r\n");

    CVIRELApp again;
    EXPECT_EQ(again.LoadPollingCatalog(), 2);
    EXPECT_EQ(again.m_pollingCatalog, app.m_pollingCatalog);
    // The group was never entered into a set by hand; loading takes it from the third field of the
    // PING line.
    EXPECT_EQ(again.m_pollingGroups.count("基本"), 1u);
}

TEST_F(ShellTables, DiscoverEntryTakesTheExactOrTheLongestPrefixKey) {
    CVIRELApp app;
    // Without the ini file the answer is "DEFAULT"; with the file present but no matching key it
    // is "PC1_PC".
    EXPECT_EQ(app.GetDiscoverEntry("1.3.6.1.4.1.9.1.1"), "DEFAULT") << "no orvale.ini";
    // The values are compared with their trailing blanks, which must survive the reading. The
    // commented key and the one under [NEXT] must not take part.
    WriteCp932("config/orvale.ini",
               "[POLLING]\nPING=PING\n[DISCOVER]\n#1.3.6.1.4.1.9.1=commented out\n"
               "1.3.6.1.4.1.9=ROUTER AUTO \n1.3.6.1.4.1.9.1=SWITCH sw.trv sw.trf\n"
               "1.3.6.1.4.1.8072.3.2.10=SERVER AUTO \n[NEXT]\n1.3.6.1.4.1.11=PRINTER AUTO \n");
    struct {
        const char* oid;
        const char* value;
    } cases[] = {
        {"1.3.6.1.4.1.9.1.5", "SWITCH sw.trv sw.trf"}, // the longer key wins
        {"1.3.6.1.4.1.9", "ROUTER AUTO "},             // exact
        {"1.3.6.1.4.1.99.1", "ROUTER AUTO "},          // a text prefix matches as well
        {"1.3.6.1.4.1.8072.3.2.10", "SERVER AUTO "},
        {"1.3.6.1.4.1.11.2", "PC1_PC"}, // after the section
        {"1.3.6.1.4.1.2021", "PC1_PC"},
    };
    // The keys and the argument are brought to numeric form by the SNMP library.
    InitSnmpLibrary(kSnmpAppManager, m_folder->Path());
    for (const auto& c : cases)
        EXPECT_EQ(app.GetDiscoverEntry(c.oid), c.value) << c.oid;
    ShutdownSnmpLibrary(kSnmpAppManager);
}

TEST_F(ShellTables, DhcpAddressMapsAreKeptInTheirArchives) {
    // The archive format itself is tested with the neighbour table.
    StringMap map{{"10.0.0.1", "00:11:22:33:44:55"}, {"ホスト", "値"}};
    CVIRELApp::SaveStringMap(Program("log/dhcpsv.smp"), map);
    // Loading replaces the contents: the stale entry must vanish and not be merged with the
    // archive.
    StringMap loaded{{"stale", "entry"}};
    CVIRELApp::LoadStringMap(Program("log/dhcpsv.smp"), loaded);
    EXPECT_EQ(loaded, map);
    // A missing archive is no error, but it still empties the map.
    CVIRELApp::LoadStringMap(Program("log/missing.smp"), loaded);
    EXPECT_TRUE(loaded.empty());
}

TEST(ShippedFiles, TheBuiltProgramFolderHoldsWhatTheProgramsOpen) {
    const std::string dir = testsupport::ProgramDir();
    // Reports the path of a file that cannot be read and returns empty bytes, so the checks after
    // it fail and the rest of the test still runs.
    auto read = [](const std::string& path) {
        std::string bytes;
        EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
        return bytes;
    };
    // The manual of F1 and "マニュアル表示": a PDF of several pages.
    const std::string pdf = read(dir + "ORVALE.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    size_t nPages = 0;
    // The line break in the search text matters: it keeps "/Type /Pages", the node of the page
    // tree, from being counted as a page.
    for (size_t at = pdf.find("/Type /Page\n"); at != std::string::npos;
         at = pdf.find("/Type /Page\n", at + 1))
        ++nPages;
    EXPECT_GE(nPages, 3u);
    // The library's copyright notice of command 32815.
    EXPECT_NE(read(dir + "COPYING.txt").find("Net-SNMP"), std::string::npos);
    // The splash and the map backgrounds are bitmaps that load.
    for (const char* name : {"Bitmap\\setup.BMP", "bitmap/grid.bmp", "bitmap/floor.bmp"}) {
        // The names are given with backslashes and with other letter case than on disk, so they go
        // through ResolveInFolder as the program's own names do. The image is null both for a
        // missing file and for one that cannot be decoded.
        const QImage image(QString::fromStdString(platform::ResolveInFolder(dir, name)));
        EXPECT_FALSE(image.isNull()) << name;
    }
    // Sounds, and the files automatic panels name.
    EXPECT_FALSE(QDir(QString::fromStdString(dir + "wav"))
                     .entryList({QStringLiteral("*.wav")}, QDir::Files)
                     .isEmpty());
    // These names keep the backslashes and mixed case in which they are referred to, so the check
    // covers finding the files as well as shipping them.
    for (const char* name : {"traffic\\Port.trf", "ZANKO\\PortInfo.zko", "panel/sample4.trv"})
        EXPECT_TRUE(
            QFileInfo(QString::fromStdString(platform::ResolveInFolder(dir, name))).isFile())
            << name;
    // Every page of the symbol picker lists shipped icons.
    const QStringList icons = QDir(QString::fromStdString(dir + "ICON"))
                                  .entryList({QStringLiteral("*.ico")}, QDir::Files);
    // One icon whose name contains the marker is enough for a page. The comparison heeds letter
    // case, so "_pc" would not count for "_PC".
    for (const char* marker : {"_PC", "_HB", "_RT", "_NET", "_WS", "_SV", "_CO", "_OT"}) {
        bool bFound = false;
        for (const QString& icon : icons)
            bFound = bFound || icon.contains(QString::fromLatin1(marker));
        EXPECT_TRUE(bFound) << marker;
    }
}

TEST(ShippedFiles, TheManualSaysWhatABrokenSoundFileDoes) {
    // The HTML text is read from the source tree, so the test needs this variable in its
    // environment.
    const char* pszSource = std::getenv("ORVALE_SOURCE_DIR");
    ASSERT_NE(pszSource, nullptr);
    std::string html;
    ASSERT_TRUE(
        platform::ReadWholeFile(std::string(pszSource) + "/tools/shipfiles/ORVALE.html", html));
    const size_t nStart = html.find("<h2>3."), nEnd = html.find("<h2>4.");
    // If the heading of section 3 is missing, find returns npos, which is less than no position,
    // so the test stops before substr is called with it.
    ASSERT_LT(nStart, nEnd);
    const std::string section = html.substr(nStart, nEnd - nStart);
    // A missing file is logged; a truncated one plays nothing and logs nothing.
    EXPECT_NE(section.find("イベント一覧に記録されます"), std::string::npos);
    EXPECT_NE(section.find("イベント一覧にも何も記録されません"), std::string::npos);
}
