/*
 * Takes the folder paths from compile-time macros, makes and removes a private temporary folder,
 * and moves whole files to and from strings in binary mode.
 */
#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

std::string SourceDir() {
    return std::string(ORVALE_TEST_SOURCE_DIR) + "/";
}
std::string SharedMibDir() {
    return ORVALE_TEST_SHARED_MIBS;
}
std::string ProgramDir() {
    return std::string(ORVALE_TEST_PROGRAM_DIR) + "/";
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the six X in place, so the template has
    // to be a writable string.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/orvale-test-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    m_strPath = tmpl + "/";
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_strPath, ec);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace testsupport
