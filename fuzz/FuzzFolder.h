#pragma once
// A folder of the process's own, removed at exit: targets running side by side never share a
// file. In memory where the system has it, so that atomic writes (which sync) cost little.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

// With a trailing '/'.
inline const std::string& FuzzFolder() {
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string path = (base / "orvale-fuzz-XXXXXX").string();
        if (!mkdtemp(path.data()))
            std::abort();
        return path + "/";
    }();
    static const bool removeAtExit = [] {
        return std::atexit([] { std::filesystem::remove_all(FuzzFolder()); }) == 0;
    }();
    (void)removeAtExit;
    return folder;
}

// Writes a file as an editor would; false when it cannot.
inline bool FuzzWriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}
