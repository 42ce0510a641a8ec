/*
 * Translates polling definitions between their stored and edited forms and picks an image name,
 * going by how the text starts. The two conversions belong on either side of an edit:
 * "EXEC<sp>a<sp>b" is shown as "EXEC a b" and is stored as before.
 */
#include "manager/settings/logic/PollingDefinitionText.h"

namespace settings {

bool IsExecDefinition(const QString& strDefinition) {
    return strDefinition.startsWith(QLatin1String("EXEC"));
}

QString DefinitionForEditing(const QString& strDefinition) {
    QString s = strDefinition.trimmed();
    if (IsExecDefinition(s))
        s.replace(QLatin1String("<sp>"), QLatin1String(" "));
    return s;
}

QString DefinitionForStoring(const QString& strDefinition, bool bStripOthers) {
    // Trimming comes before the prefix test, so a leading blank cannot hide an EXEC and outer
    // blanks do not turn into "<sp>".
    QString s = strDefinition.trimmed();
    if (IsExecDefinition(s)) {
        s.replace(QLatin1Char(' '), QLatin1String("<sp>"));
        s.replace(QLatin1Char('\t'), QLatin1String("<sp>"));
    } else if (bStripOthers) {
        s.remove(QLatin1Char(' '));
        s.remove(QLatin1Char('\t'));
    }
    return s;
}

QString MethodImageName(const QString& strDefinition, bool bMethodList) {
    // EXEC and MIBGET get the same image with either value of bMethodList; the flag matters only
    // for a definition with none of the four prefixes.
    if (strDefinition.startsWith(QLatin1String("PING")))
        return QStringLiteral("OFF");
    if (strDefinition.startsWith(QLatin1String("TCP")))
        return QStringLiteral("NORMAL");
    if (bMethodList) {
        // The method list of the catalog: EXEC warns, everything else (MIBGET) is a repair.
        return strDefinition.startsWith(QLatin1String("EXEC")) ? QStringLiteral("WARNING")
                                                               : QStringLiteral("REPAIR");
    }
    // The polling entry dialog: MIBGET is a repair, everything else warns.
    return strDefinition.startsWith(QLatin1String("MIBGET")) ? QStringLiteral("REPAIR")
                                                             : QStringLiteral("WARNING");
}

} // namespace settings
