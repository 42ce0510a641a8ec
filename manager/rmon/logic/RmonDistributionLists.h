#pragma once
// Report kinds 3 to 5: the host list, the MAC matrix and the protocol distribution, one list
// row per table row of the chosen control row.
#include "manager/rmon/logic/RmonReportTable.h"

tagRmonReportTable ListRmonHosts(const tagRmonTableInput& input);
tagRmonReportTable ListRmonMatrix(const tagRmonTableInput& input);
tagRmonReportTable ListRmonProtocolDist(const tagRmonTableInput& input);
