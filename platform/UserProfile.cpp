/*
 * Reads and writes string and integer settings through a short-lived QSettings per call, and
 * builds the recent file list on top of them. The list is loaded once in its constructor, changed
 * in memory, and written back in full by Save after each Add or Remove.
 */
#include "platform/UserProfile.h"

#include "platform/ProgramFolder.h"

#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace platform {

namespace {

// The INI file is opened for each call, so several programs of a run see each other's writes.
QSettings OpenProfile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "KALMO", "ORVALEv4");
}

// QSettings takes '/' as its group separator, so the program is the outermost group and equal
// section names of two programs stay apart.
QString KeyPath(const std::string& program, const std::string& section, const std::string& key) {
    return QString::fromStdString(program + "/" + section + "/" + key);
}

} // namespace

CUserProfile::CUserProfile(std::string program) : m_strProgram(std::move(program)) {}

std::string CUserProfile::GetProfileString(const std::string& section, const std::string& key,
                                           const std::string& def) const {
    QSettings s = OpenProfile();
    QVariant v = s.value(KeyPath(m_strProgram, section, key));
    // Only a missing key gives def; a stored empty string is returned as empty.
    return v.isValid() ? v.toString().toStdString() : def;
}

int CUserProfile::GetProfileInt(const std::string& section, const std::string& key, int def) const {
    QSettings s = OpenProfile();
    QVariant v = s.value(KeyPath(m_strProgram, section, key));
    if (!v.isValid())
        return def;
    bool ok = false;
    // Text that is not wholly a number, such as "12a", fails the conversion and gives def.
    int n = v.toString().toInt(&ok);
    return ok ? n : def;
}

bool CUserProfile::WriteProfileString(const std::string& section, const std::string& key,
                                      const std::string& value) {
    QSettings s = OpenProfile();
    s.setValue(KeyPath(m_strProgram, section, key), QString::fromStdString(value));
    // Writes the file now, so that the status below reflects a failed write.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool CUserProfile::WriteProfileInt(const std::string& section, const std::string& key, int value) {
    return WriteProfileString(section, key, std::to_string(value));
}

// The profile is held by reference and must outlive the list. Empty slots are skipped, so the
// remaining entries close up.
CRecentFileList::CRecentFileList(CUserProfile& profile, int size)
    : m_profile(profile), m_nSize(size) {
    for (int i = 1; i <= m_nSize; ++i) {
        std::string f = m_profile.GetProfileString("Recent File List", "File" + std::to_string(i));
        if (!f.empty())
            m_files.push_back(f);
    }
}

void CRecentFileList::Add(const std::string& given) {
    // A relative name would open from another folder as another file, and be listed twice.
    const std::string path = AbsolutePath(given);
    // Erasing first keeps the path from being listed twice. With size 4, adding c to a, b, c, d
    // gives c, a, b, d; adding e then drops d.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
    m_files.insert(m_files.begin(), path);
    if (static_cast<int>(m_files.size()) > m_nSize)
        m_files.resize(static_cast<size_t>(m_nSize));
    Save();
}

// Compares the text exactly, so path must be spelled as in Files().
void CRecentFileList::Remove(const std::string& path) {
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
    Save();
}

void CRecentFileList::Save() {
    // Slots past the end are written empty; otherwise a removed entry's old last slot would come
    // back at the next load.
    for (int i = 1; i <= m_nSize; ++i) {
        size_t idx = static_cast<size_t>(i - 1);
        m_profile.WriteProfileString("Recent File List", "File" + std::to_string(i),
                                     idx < m_files.size() ? m_files[idx] : std::string());
    }
}

} // namespace platform
