#pragma once
// Private-profile files ("config\orvale.ini"): sections, keys and defaults as the system's
// calls give them. Section and key names match without regard to case; the file is CP932 and
// is rewritten atomically, other lines kept as they stand. Texts passed in and out are UTF-8.
#include <string>
#include <vector>

namespace files {

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, const std::string& file);

// The leading decimal number of the value (a "0x" prefix reads hexadecimal), def when the key
// is missing or its value holds no number.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& file);

// Sets key = value, creating the section and the file as needed.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file);

// Removes one key, or the whole section when key is empty.
bool DeletePrivateProfileKey(const std::string& section, const std::string& key,
                             const std::string& file);

// The key names of a section in file order.
std::vector<std::string> GetPrivateProfileKeys(const std::string& section, const std::string& file);

} // namespace files
