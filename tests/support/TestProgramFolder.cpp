/*
 * Assembles a private program folder from the built one: fresh directories first, then one pass
 * over the built folder that skips, copies or links each entry by its name. Only the process that
 * made the folder removes it.
 */
#include "tests/support/TestProgramFolder.h"

#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

TestProgramFolder::TestProgramFolder() : m_owner(getpid()) {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/orvale-program-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed for " + tmpl);
    m_strPath = tmpl + "/";

    static const std::set<std::string> kFresh = {"Tmp", "log", "dump"};
    static const std::set<std::string> kCopied = {"config", "MibDescr"};
    const fs::path built = ProgramDir();
    for (const std::string& name : kFresh)
        fs::create_directory(m_strPath + name);
    // A failed open yields the end iterator, so the loop runs zero times and the check of ec after
    // it reports the failure.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(built, ec)) {
        const std::string name = e.path().filename().string();
        // These were created above, so whatever the built folder holds under the same names is
        // left out.
        if (kFresh.count(name))
            continue;
        if (kCopied.count(name))
            fs::copy(e.path(), m_strPath + name, fs::copy_options::recursive);
        else
            fs::create_symlink(e.path(), m_strPath + name);
    }
    if (ec)
        throw std::runtime_error("cannot read " + built.string() + ": " + ec.message());
}

TestProgramFolder::~TestProgramFolder() {
    if (getpid() != m_owner)
        return;
    std::error_code ec;
    fs::remove_all(m_strPath, ec); // the links go, not what they point to
}

const std::string& OwnProgramDir() {
    static TestProgramFolder folder;
    return folder.Path();
}

} // namespace testsupport
