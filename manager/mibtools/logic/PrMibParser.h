#pragma once
// Reads a walk of "printmib" (Printer-MIB) into the rows of the printer screen: operator and
// service person, paper inputs, output bins and markers, with the Printer-MIB's special values
// (-2 not measured, -3 paper present) and sub-unit status words. Other columns are skipped.
#include "manager/mibtools/logic/DeviceMibRows.h"

#include <string>
#include <vector>

// The text of a Printer-MIB sub-unit status value and the icon name of a status row.
const char* GetSubUnitStatusText(int nStatus);
const char* GetSubUnitStatusIcon(int nStatus);

// Rows in walk order (the screen sorts them by kind).
std::vector<tagDeviceRow> ParsePrMibLines(const std::vector<std::string>& lines);
