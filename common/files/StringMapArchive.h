#pragma once
// The string-map archive: a count, then key and value strings with length prefixes
// (little-endian, CP932 bytes in the file, UTF-8 in memory). The neighbour table and the DHCP
// address maps are stored in it.
#include <map>
#include <string>
#include <string_view>

namespace files {

class CStringMapArchive {
public:
    using Map = std::map<std::string, std::string>;

    static std::string Encode(const Map& map);
    // All or nothing: false (and map empty) when the bytes are not a whole archive. A
    // repeated key keeps the last value.
    static bool Decode(std::string_view bytes, Map& map);

    // Replaces the file atomically; false when it cannot be written.
    static bool Save(const std::string& path, const Map& map);
    // Empties the map, then reads the file; false when it is missing or unreadable.
    static bool Load(const std::string& path, Map& map);
};

} // namespace files
