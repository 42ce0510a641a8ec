#pragma once
// MIB SET list files ("*.SET"): one row per line, "name\tnew value\tdescription\n", CP932.
// Status, current value and tick of a row are not stored.
#include <string>
#include <string_view>
#include <vector>

struct tagMibSetRow {
    std::string strName;  // object name, type suffix included ("sysContact.0:s")
    std::string strValue; // new value for SET
    std::string strDescr;
};

// Rows of the file's bytes (CP932, LF or CR LF). A line is split at every tab or CR; an empty
// field between two separators counts, an empty last field does not; lines of fewer than two
// fields are skipped, fields after the third ignored.
std::vector<tagMibSetRow> ParseMibSetFile(std::string_view bytes);
// The file's bytes for rows (UTF-8 in, CP932 out).
std::string FormatMibSetFile(const std::vector<tagMibSetRow>& rows);

// The file on disk; false when it cannot be read (rows then stay empty).
bool ReadMibSetFile(const std::string& strPath, std::vector<tagMibSetRow>& rows);
// Rewrites the file atomically; false when it cannot be written.
bool WriteMibSetFile(const std::string& strPath, const std::vector<tagMibSetRow>& rows);
