#pragma once
// The rows a report list builder makes: column titles, and per row its icon name and cell
// texts. The report dialog puts them into its list.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct tagRmonReportRow {
    std::string strIcon;
    std::vector<std::string> cells;
};

struct tagRmonReportTable {
    std::vector<std::string> titles;
    std::vector<tagRmonReportRow> rows;
};

// Cell texts of the report list as it stands, in list order (what the TOP charts and the maps
// read back).
using RmonListCells = std::vector<std::vector<std::string>>;

// Protocol local index (decimal text) to the protocol's description.
using RmonProtocolNames = std::map<std::string, std::string>;

// Vendor of a MAC text; empty when unknown.
using RmonVendorLookup = std::function<std::string(const std::string& strMac)>;

// What the lists of the host, matrix and RMON2 tables read besides their walk lines.
struct tagRmonTableInput {
    const std::vector<std::string>* pLines = nullptr;
    const RmonProtocolNames* pProtocolNames = nullptr;
    std::string strSource;   // control-row prefix ("1."), empty: every row
    int64_t tProbeStart = 0; // seconds since 1970
    RmonVendorLookup vendor; // may be empty
};
