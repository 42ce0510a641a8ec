#pragma once
// Report kinds 6 to 10: the RMON2 address map and the network- and application-layer host
// and matrix lists, with the parts of each row index shown and protocols shown by name.
#include "manager/rmon/logic/RmonReportTable.h"

// The address map lists every row whatever the control-row prefix holds.
tagRmonReportTable ListRmonAddressMap(const tagRmonTableInput& input);
tagRmonReportTable ListRmonNlHosts(const tagRmonTableInput& input);
tagRmonReportTable ListRmonNlMatrix(const tagRmonTableInput& input);
tagRmonReportTable ListRmonAlHosts(const tagRmonTableInput& input);
tagRmonReportTable ListRmonAlMatrix(const tagRmonTableInput& input);
