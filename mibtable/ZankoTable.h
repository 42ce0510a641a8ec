#pragma once
// The last good result laid out as the list shows it: name and value rows (NORMAL) or one row
// per index with one column per object (TABLE), and the texts built from it for the dump file
// and the clipboard.
#include <string>
#include <vector>

class CZankoTable {
public:
    static CZankoTable FromResult(const std::string& strResult, bool bTable);

    // NORMAL: the object names joined by tabs; TABLE: empty.
    std::string NamesText() const;
    // NORMAL: the values joined by tabs (an empty value keeps its place); TABLE: the titles and
    // each row, cells separated by tabs, every line ended by CR LF.
    std::string ValuesText() const;
    // Clipboard text: titles, then every row with one cell per column, lines ended by "\n",
    // and one more "\n" at the end.
    std::string CopyText() const;

    bool m_bTable = false;
    std::vector<std::string> m_columns;
    std::vector<std::vector<std::string>> m_rows; // each as many cells as columns
};

// Titles of the NORMAL columns.
inline constexpr const char* kColumnName = "ｵﾌﾞｼﾞｪｸﾄ名";
inline constexpr const char* kColumnValue = "値          ";
