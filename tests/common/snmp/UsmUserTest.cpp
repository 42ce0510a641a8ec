// SNMPv3 users of the library: created, listed, removed, and kept across a restart in the
// program folder's Tmp with owner-only files. Each "run" of a program is a child process.
#include "common/snmp/MibTree.h"
#include "common/snmp/SnmpLibrary.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// Runs body in a child that starts and shuts down the library on folder, like one program run.
// Returns the lines body wrote.
std::vector<std::string> RunProgram(const std::string& folder,
                                    const std::function<void(std::vector<std::string>&)>& body) {
    // The name is appended as is, so folder has to end in a slash for the file to lie inside it.
    std::string out = folder + "run-output.txt";
    // The child gets a copy of the memory: body can read what its lambda captured, but what it
    // changes there never reaches the parent. Its lines therefore come back through the file.
    pid_t pid = fork();
    if (pid == 0) {
        InitSnmpLibrary(kSnmpAppManager, folder);
        std::vector<std::string> lines;
        body(lines);
        ShutdownSnmpLibrary(kSnmpAppManager);
        std::string text;
        for (const auto& l : lines)
            text += l + "\n";
        WriteFileBytes(out, text);
        // _exit skips the exit handlers and the stdio buffers copied from the parent, and keeps
        // the child from going on with the remaining tests.
        _exit(0);
    }
    int status = 0;
    // The file is complete only once the child has ended, so the wait comes before the read.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> lines;
    std::string text = ReadFileBytes(out);
    // Text after the last newline is dropped: "a\nb\n" gives "a" at 0, "b" at 2, and the search
    // from 4 finds nothing and ends the loop.
    for (size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    return lines;
}

// rfind with position 0 matches only at the start of a line. Callers end the prefix with a tab, so
// "gone\t" cannot match a longer user name.
bool HasUser(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

} // namespace

TEST(UsmUsers, CreatedListedRemovedAndKeptAcrossARestart) {
    TempDir folder;
    symlink((ProgramDir() + "Mibs").c_str(), folder.File("Mibs").c_str());
    mkdir(folder.File("config").c_str(), 0755);
    mkdir(folder.File("TMP").c_str(), 0755); // "Tmp" in another spelling
    const std::string remote = "0x80000009010A000001";

    auto first = RunProgram(folder.Path(), [&](std::vector<std::string>& out) {
        EXPECT_TRUE(CreateUsmUser("", "localuser", "SHA local-pass-1", "AES local-pass-1"));
        EXPECT_TRUE(CreateUsmUser(remote, "trapuser", "MD5 trap-pass-12", ""));
        EXPECT_TRUE(CreateUsmUser("", "gone", "SHA gone-pass-12", "DES gone-pass-12"));
        EXPECT_FALSE(CreateUsmUser("", "", "SHA x-pass-1234", ""));
        GetUsmUserList(out);
        out.push_back(GetLocalEngineText());
    });
    // Three users plus the engine text pushed last; the refused empty name adds no line.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_TRUE(HasUser(first, "trapuser\t0x80000009010A000001 (EID:9 IPv4:10.0.0.1)\t"));
    for (const auto& line : first) {
        if (line.rfind("localuser\t", 0) == 0) {
            EXPECT_NE(line.find("\tusmHMACSHAAuthProtocol\tusmAesCfb128Protocol"),
                      std::string::npos)
                << line;
        }
        if (line.rfind("trapuser\t", 0) == 0) {
            EXPECT_NE(line.find("\tusmHMACMD5AuthProtocol\tなし"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(first.back().rfind("EngID=0x", 0), 0u) << first.back();
    EXPECT_NE(first.back().find(" Boots=1　Time="), std::string::npos) << first.back();

    // The persistent file holds keys: owner-only, in the existing Tmp folder.
    struct stat st;
    ASSERT_EQ(stat(folder.File("TMP/ORVALE.conf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder.File("TMP").c_str(), &st), 0);
    // The test asked for 0755 when it made the folder, so the group and other bits have to be gone
    // after the run.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    std::string persisted = ReadFileBytes(folder.File("TMP/ORVALE.conf"));
    EXPECT_EQ(persisted.find("local-pass-1"), std::string::npos); // keys, never pass phrases

    // The list is taken before the deletions, so this run still shows "gone"; only the third run
    // shows that the removal was kept.
    auto second = RunProgram(folder.Path(), [&](std::vector<std::string>& out) {
        GetUsmUserList(out);
        DeleteUsmUser("", "gone");
        DeleteUsmUser("", "");           // nothing happens
        DeleteUsmUser(remote, "nobody"); // nothing happens
        out.push_back(GetLocalEngineText());
    });
    ASSERT_EQ(second.size(), 4u);
    EXPECT_TRUE(HasUser(second, "localuser\t"));
    EXPECT_TRUE(HasUser(second, "trapuser\t"));
    EXPECT_TRUE(HasUser(second, "gone\t"));
    // The same local engine, one boot later.
    EXPECT_EQ(second.back().substr(0, second.back().find(" Boots")),
              first.back().substr(0, first.back().find(" Boots")));
    EXPECT_NE(second.back().find(" Boots=2　"), std::string::npos) << second.back();

    auto third = RunProgram(folder.Path(), [&](std::vector<std::string>& out) {
        GetUsmUserList(out);
        DeleteUsmUser(remote, "trapuser");
        std::vector<std::string> after;
        GetUsmUserList(after);
        out.push_back(std::to_string(after.size()));
    });
    // Two users listed before the deletion, then the count taken after it, which leaves only
    // localuser.
    ASSERT_EQ(third.size(), 3u);
    EXPECT_FALSE(HasUser(third, "gone\t"));
    EXPECT_EQ(third.back(), "1");
}
