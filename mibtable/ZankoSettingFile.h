#pragma once
// MIB table setting file ("*.zko", CP932): "TITLE", "MODE" ("NORMAL" or "TABLE") and one MIB
// object a line. Made by hand; no program writes it.
#include <string>
#include <string_view>

struct tagZankoSetting {
    std::string m_strTitle;
    std::string m_strMode = "NORMAL";
    std::string m_strObjects; // the entries joined by single blanks
};

class CZankoSettingFile {
public:
    // strText is UTF-8; strIndex, when not empty, is appended to every entry after a ".".
    static tagZankoSetting Parse(std::string_view strText, const std::string& strIndex);
    // Reads the CP932 file; false when it cannot be read.
    static bool Read(const std::string& strPath, const std::string& strIndex,
                     tagZankoSetting& setting);
};
