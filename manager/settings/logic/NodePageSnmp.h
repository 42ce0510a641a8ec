#pragma once
// The SNMP settings of a request made from the node sheet's fields (the general page's text
// before OK): the node's own rule of CNodeNetwork::GetSnmpSettings applied to what the page
// shows. A port outside 1..65533 counts as the default port.
#include "manager/model/CNodeNetwork.h"

#include <QString>

namespace settings {

struct tagPageSnmpFields {
    QString strAddress;
    QString strPort;
    QString strRetry;   // empty: the map default
    QString strTimeout; // empty: the map default
    QString strComOrUser;
    QString strPasswd;
    int nMode = 0; // 0: the map default
};

tagNodeSnmp PageSnmpSettings(const CVIRELDoc& doc, const tagPageSnmpFields& fields);

} // namespace settings
