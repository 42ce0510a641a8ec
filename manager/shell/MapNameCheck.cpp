/*
 * Searches for the first forbidden character; an empty name passes.
 */
#include "manager/shell/MapNameCheck.h"

bool HasForbiddenNameChar(const std::string& strName) {
    return strName.find_first_of(" \t\n,;:") != std::string::npos;
}
