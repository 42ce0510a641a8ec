/*
 * Fills a temporary CNodeNetwork from the page's texts and lets it work out the settings against
 * the document, so the stored node is not touched.
 */
#include "manager/settings/logic/NodePageSnmp.h"

namespace settings {

tagNodeSnmp PageSnmpSettings(const CVIRELDoc& doc, const tagPageSnmpFields& fields) {
    CNodeNetwork node;
    node.m_strAddress = fields.strAddress.trimmed().toStdString();
    bool bPortOk = false;
    const int nPort = fields.strPort.trimmed().toInt(&bPortOk);
    // Text that is no number ends at 161 too, like 0 or 65534.
    node.m_strSnmpPort =
        (bPortOk && nPort >= 1 && nPort <= 65533) ? std::to_string(nPort) : std::string("161");
    node.m_nSnmpMode = fields.nMode;
    node.m_strComOrUser = fields.strComOrUser.toStdString();
    node.m_strPasswd = fields.strPasswd.toStdString();
    // -1 marks an empty field and keeps it apart from a typed 0.
    node.m_nTimeout = fields.strTimeout.trimmed().isEmpty() ? -1 : fields.strTimeout.toInt();
    node.m_nRetry = fields.strRetry.trimmed().isEmpty() ? -1 : fields.strRetry.toInt();
    return node.GetSnmpSettings(doc);
}

} // namespace settings
