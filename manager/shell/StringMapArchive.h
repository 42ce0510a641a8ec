#pragma once
// The string map archive of "log\dhcpsv.smp", "log\dhcpcl.smp" (and "log\arp.smp"): a count,
// then key and value strings with length prefixes, little-endian, texts in CP932.
#include <map>
#include <string>
#include <string_view>

using StringMap = std::map<std::string, std::string>;

// The archive bytes of the map (texts UTF-8 inside, CP932 in the bytes).
std::string WriteStringMapArchive(const StringMap& map);
// Inserts the pairs of the bytes into map one by one (a repeated key keeps the last value).
// False when the bytes end before the count says; the pairs read so far stay.
bool ReadStringMapArchive(std::string_view bytes, StringMap& map);
