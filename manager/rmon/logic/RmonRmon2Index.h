#pragma once
// The row indexes of the RMON2 tables split into their parts: control index, time mark,
// protocol local indexes and the addresses carried as a length and that many parts.
#include <string>

struct tagRmon2Index {
    std::string strControl; // not in addressMapTable
    std::string strTimeMark;
    std::string strProtocol;    // (network) protocol local index
    std::string strAddress;     // network address, or the source address of a matrix
    std::string strDestination; // matrix tables
    std::string strAppProtocol; // application-layer tables
    std::string strSource;      // addressMapTable: the data source's object identifier
};

// Shown form of an address of n parts: dotted for up to 15 bytes, hex groups for 16.
std::string FormatRmon2Address(const std::string* pParts, int n);

bool ParseAddressMapIndex(const std::string& strIndex, tagRmon2Index& parts);
bool ParseNlHostIndex(const std::string& strIndex, tagRmon2Index& parts);
bool ParseNlMatrixIndex(const std::string& strIndex, tagRmon2Index& parts);
bool ParseAlHostIndex(const std::string& strIndex, tagRmon2Index& parts);
bool ParseAlMatrixIndex(const std::string& strIndex, tagRmon2Index& parts);
