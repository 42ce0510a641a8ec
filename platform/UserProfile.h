#pragma once
// The per-user profile: root "KALMO\ORVALEv4", one key per program, sections below it.
// Stored as an INI file under the user's config folder ($XDG_CONFIG_HOME/KALMO/ORVALEv4.ini).
#include <string>
#include <vector>

namespace platform {

class CUserProfile {
public:
    // program is the key of the program ("VIREL", "TROVIS", "traffic", "ZANKO").
    explicit CUserProfile(std::string program);

    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& def = {}) const;
    int GetProfileInt(const std::string& section, const std::string& key, int def) const;
    bool WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value);
    bool WriteProfileInt(const std::string& section, const std::string& key, int value);

    const std::string& Program() const { return m_strProgram; }

private:
    std::string m_strProgram;
};

// A most-recently-used file list of up to size entries, kept in the section
// "Recent File List" as "File1", "File2" ...
class CRecentFileList {
public:
    CRecentFileList(CUserProfile& profile, int size = 4);

    void Add(const std::string& path); // moves it to the front
    void Remove(const std::string& path);
    const std::vector<std::string>& Files() const { return m_files; }

private:
    void Save();

    CUserProfile& m_profile;
    int m_nSize;
    std::vector<std::string> m_files;
};

} // namespace platform
