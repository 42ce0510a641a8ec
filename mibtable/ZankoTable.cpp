/*
 * Lays a result text out as rows and columns and builds the dump and clipboard texts from that
 * layout. FromResult splits the text into lines and takes a short name and a value from each; the
 * name and value layout gets one row a line, the table layout sorts values by object and index.
 * The text methods only read the finished table and rely on every row having a cell for each
 * column.
 */
#include "mibtable/ZankoTable.h"

#include "common/snmp/SnmpResultText.h"

#include <map>

namespace {

// A final line feed adds no empty line, but empty lines in between are kept: "a\n\nb" gives three
// entries, "a\n" one.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return lines;
}

// Empty cells still get their tab, so later cells stay in their column.
std::string JoinCells(const std::vector<std::string>& cells) {
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += '\t';
        out += cells[i];
    }
    return out;
}

} // namespace

CZankoTable CZankoTable::FromResult(const std::string& strResult, bool bTable) {
    CZankoTable t;
    t.m_bTable = bTable;
    if (!bTable) {
        t.m_columns = {kColumnName, kColumnValue};
        for (const std::string& line : SplitLines(strResult)) {
            std::string name = GetShortName(line);
            if (name.empty())
                continue;
            t.m_rows.push_back({name, GetValueText(line, name)});
        }
        return t;
    }

    // Lines may come row by row or column by column. The first index seen defines the columns and
    // the first object defines the rows: "ifDescr.1", "ifDescr.2", "ifType.1", "ifType.2" give
    // columns ifDescr and ifType and one row each for ".1" and ".2".
    std::map<std::string, size_t> columnOf; // object name -> column
    std::map<std::string, size_t> rowOf;    // index -> row
    std::string firstIndex;
    bool bHaveFirst = false;
    for (const std::string& line : SplitLines(strResult)) {
        std::string name = GetShortName(line);
        std::string value = GetValueText(line, name);
        size_t dot = name.find('.');
        if (dot == std::string::npos)
            continue;
        std::string object = name.substr(0, dot);
        // The index keeps its leading dot and everything after it, so "x.4.2" has object "x" and
        // index ".4.2".
        std::string index = name.substr(dot);
        if (!bHaveFirst) {
            firstIndex = index;
            bHaveFirst = true;
        }
        if (index == firstIndex) {
            // An object repeated at the first index is ignored, so its first value stays.
            if (columnOf.count(object))
                continue;
            columnOf[object] = t.m_columns.size();
            t.m_columns.push_back(object);
            // Rows made before this column appeared are padded with an empty cell, which keeps all
            // rows as wide as the column list.
            for (auto& row : t.m_rows)
                row.resize(t.m_columns.size());
        }
        auto col = columnOf.find(object);
        // An object without a column so far, because it has not occurred at the first index, is
        // left out.
        if (col == columnOf.end())
            continue;
        // Only the first column creates rows; a value whose index has no row yet is dropped below.
        // A missing value leaves its cell empty.
        if (col->second == 0) {
            std::vector<std::string> row(t.m_columns.size());
            row[0] = value;
            rowOf[index] = t.m_rows.size();
            t.m_rows.push_back(std::move(row));
        } else {
            auto r = rowOf.find(index);
            if (r == rowOf.end())
                continue;
            t.m_rows[r->second][col->second] = value;
        }
    }
    return t;
}

std::string CZankoTable::NamesText() const {
    if (m_bTable)
        return {};
    std::string out;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (i > 0)
            out += '\t';
        out += m_rows[i][0];
    }
    return out;
}

// The name and value form has no line end, since NormalRecord adds it. A table without columns
// gives an empty text instead of a lone line end.
std::string CZankoTable::ValuesText() const {
    std::string out;
    if (!m_bTable) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (i > 0)
                out += '\t';
            out += m_rows[i][1];
        }
        return out;
    }
    if (m_columns.empty())
        return out;
    out = JoinCells(m_columns) + "\r\n";
    for (const auto& row : m_rows)
        out += JoinCells(row) + "\r\n";
    return out;
}

std::string CZankoTable::CopyText() const {
    std::string out = JoinCells(m_columns) + "\n";
    for (const auto& row : m_rows)
        out += JoinCells(row) + "\n";
    out += "\n";
    return out;
}
