#pragma once
// Where the tests find the checkout, the standard MIB modules and the built program folder,
// and a temporary folder that lives as long as the object.
#include <string>

namespace testsupport {

std::string SourceDir();    // the checkout, with a trailing '/'
std::string SharedMibDir(); // the standard MIB modules beside the checkout
std::string ProgramDir();   // build/ORVALE/, with a trailing '/'

// A fresh folder below $TMPDIR, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_strPath; } // with a trailing '/'
    std::string File(const std::string& name) const { return m_strPath + name; }

private:
    std::string m_strPath;
};

// Whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

} // namespace testsupport
