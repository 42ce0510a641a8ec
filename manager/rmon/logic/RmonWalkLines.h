#pragma once
// Pieces every RMON report shares: walk lines grouped into table rows, the MAC text form, the
// wall-clock time of a TimeTicks value and counter texts read as numbers.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One table row: its index text and its walk lines joined with "\n" (a small result text).
using RmonRowGroup = std::pair<std::string, std::string>;

// Groups walk lines ("name.index=value") by index, in index text order. With a prefix, only
// the rows whose index begins with it are kept. Lines without a "." or a later "=", or with an
// empty index, are skipped.
std::vector<RmonRowGroup> GroupWalkLines(const std::vector<std::string>& lines,
                                         const std::string& strPrefix);

// "00 0a 95 9d 68 16" -> "00:0A:95:9D:68:16"; a short text form ("ABCDEF") becomes the hex of
// its bytes.
std::string FormatMacText(const std::string& strValue);

// Probe start plus the TimeTicks value (read as unsigned 32 bits) divided by 100.
int64_t RmonTicksToTime(int64_t tProbeStart, const std::string& strText,
                        const std::string& strName);
// "%Y/%m/%d %H:%M:%S" in local time; empty when the time cannot be converted.
std::string FormatRmonTime(int64_t t);

// A counter text as a number: text that is no finite number counts 0.
double RmonNumber(const std::string& strText);
// The same for a value of a result text.
double RmonValue(const std::string& strText, const std::string& strName);
