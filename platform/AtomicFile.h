#pragma once
// Writing files so that a failure never leaves them truncated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Writes bytes to a temporary file beside path and renames it over path. A file that exists
// keeps its mode; with ownerOnly a new file is readable and writable by its owner alone (files
// that hold secrets).
bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool ownerOnly = false);

// Appends bytes; a new file is created, owner-only when asked.
bool AppendToFile(const std::string& path, std::string_view bytes, bool ownerOnly = false);

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// The last nLines lines of a file ('\n' ends a line; a last line may lack it), read from the end
// so that a long file costs no memory; *pHeadLines counts the lines before them. False when the
// file cannot be read.
bool ReadFileTail(const std::string& path, size_t nLines, std::string& bytes, uint64_t* pHeadLines);

// Creates the folder and its parents; true when it exists afterwards.
bool MakeFolder(const std::string& path);

} // namespace platform
