#pragma once
// Building MIB description files: records "#label" and a quoted description, CP932. The
// loader (common/snmp/MibTree.h) reads them back at every load of the MIB tree.
#include <string>
#include <string_view>
#include <vector>

struct tagDescrFile {
    std::string strName;            // file name without ".txt": module or copied file
    std::vector<std::string> lines; // CP932, without line ends
};

// Records of every object of the loaded tree whose module is nModuleId, from the tree head
// down, children in sub-identifier order. Empty when the module has none.
std::vector<std::string> BuildTreeDescrLines(int nModuleId);

// Files made from a MIB or RFC text (CP932 bytes): one per module that reaches its END (also
// without any DESCRIPTION), or, when the text is a description file itself (a line beginning
// with "#" before any module), one copy named after strSourcePath's file name.
std::vector<tagDescrFile> BuildTextDescrFiles(std::string_view bytes,
                                              const std::string& strSourcePath);

// The file's bytes: every line followed by LF.
std::string FormatDescrFile(const std::vector<std::string>& lines);
