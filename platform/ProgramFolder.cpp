/*
 * Determines the program folder once and resolves names against it, one path part at a time,
 * against what is on disk. GetProgramFolder and SetProgramFolder share g_folder under g_mutex;
 * AbsolutePath takes no lock and can be called while it is held. ProgramPath, ProgramFolderPath
 * and the relative case of OpenablePath all end in ResolveInFolder, which asks MatchEntry for the
 * spelling of each part.
 */
#include "platform/ProgramFolder.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

std::mutex g_mutex;
std::string g_folder;

// An empty string becomes "/", so a caller for whom empty means the working folder must test for
// that first.
std::string WithSlash(std::string s) {
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

std::string ExecutableFolder() {
    std::vector<char> buf(4096);
    // readlink adds no terminating zero; the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return "./";
    std::string path(buf.data(), static_cast<size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool Exists(const std::string& path, bool wantFolder) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return !wantFolder || S_ISDIR(st.st_mode);
}

// The entry of dir whose name equals part without regard to case, or part itself. A part that
// more of the path follows must be a folder: the program "ZANKO" and the folder "zanko" can
// stand side by side, and "ZANKO\x.zko" means the folder.
std::string MatchEntry(const std::string& dir, const std::string& part, bool wantFolder) {
    // The exact spelling wins and saves reading the folder. Otherwise the first match in readdir
    // order is taken, which is not a sorted order.
    if (Exists(dir + part, wantFolder))
        return part;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return part;
    std::string found = part;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, part.c_str()) == 0 && Exists(dir + e->d_name, wantFolder)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

} // namespace

std::string GetProgramFolder() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The environment is read only while no folder is set, so a later change of the variable has
    // no effect, nor has it any after SetProgramFolder.
    if (g_folder.empty()) {
        const char* home = std::getenv("ORVALE_HOME");
        g_folder = WithSlash(AbsolutePath(home && *home ? std::string(home) : ExecutableFolder()));
    }
    return g_folder;
}

std::string ProgramExecutable(const std::string& folder, std::string_view name) {
    auto isProgram = [](const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
               ::access(path.c_str(), X_OK) == 0;
    };
    const std::string inFolder = WithSlash(folder) + std::string(name);
    if (isProgram(inFolder))
        return inFolder;
    const std::string beside = ExecutableFolder() + std::string(name);
    return isProgram(beside) ? beside : inFolder;
}

void SetProgramFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_folder = WithSlash(AbsolutePath(folder));
}

std::string AbsolutePath(std::string_view path) {
    if (path.empty())
        return {};
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(std::filesystem::path(path), ec);
    if (ec)
        return std::string(path);
    std::string out = abs.lexically_normal().string();
    // "dir/." normalises to "dir/": keep whether the name ended in a separator as given.
    if (out.size() > 1 && out.back() == '/' && path.back() != '/')
        out.pop_back();
    return out;
}

std::string ResolveInFolder(const std::string& base, std::string_view relative) {
    // Resolve part by part so each lookup sees the folder resolved so far.
    std::string out = base;
    std::string part;
    for (size_t i = 0; i <= relative.size(); ++i) {
        // One step past the end counts as a separator, so that the last part is handled too. With
        // base "/p/" and "Log\MIBLOG.txt", i = 3 resolves "Log" as a folder to "/p/log", and i =
        // 14, the length, resolves the rest as a file or folder to "/p/log/MibLog.txt".
        char c = i < relative.size() ? relative[i] : '/';
        if (c != '/' && c != '\\') {
            part += c;
            continue;
        }
        if (!part.empty() && part != ".") {
            // An empty base must stay empty here: WithSlash would turn a relative name into one
            // under the root.
            std::string dir = out.empty() ? std::string() : WithSlash(out);
            out = dir + MatchEntry(dir, part, i < relative.size());
        }
        part.clear();
    }
    if (!relative.empty() && (relative.back() == '/' || relative.back() == '\\'))
        out = WithSlash(out);
    return out;
}

std::string ProgramPath(std::string_view relative) {
    return ResolveInFolder(GetProgramFolder(), relative);
}

std::string ProgramFolderPath(std::string_view relative) {
    // The added '/' makes ResolveInFolder treat the last part as a folder; the loop then removes
    // it again but leaves a lone "/" whole.
    std::string path = ProgramPath(std::string(relative) + "/");
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string DialogStartPath(std::string_view initial, const std::string& folder) {
    if (!initial.empty() && initial[0] == '/')
        return std::string(initial);
    return WithSlash(folder) + std::string(initial);
}

std::string OpenablePath(std::string_view stored) {
    std::string path(stored);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // The backslashes are already converted, so "\a\b" counts as absolute too, and its parts are
    // also matched without regard to case from the root down.
    if (!path.empty() && path[0] == '/')
        return ResolveInFolder("/", path.substr(1));
    return ProgramPath(path);
}

} // namespace platform
