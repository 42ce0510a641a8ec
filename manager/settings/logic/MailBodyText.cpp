/*
 * Converts mail body line breaks both ways; BodyFromEdit folds CR LF to LF first, because a pair
 * already there would otherwise become CR CR LF.
 */
#include "manager/settings/logic/MailBodyText.h"

namespace settings {

std::string BodyFromEdit(const QString& strEdit) {
    QString t = strEdit;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t.toStdString();
}

QString BodyToEdit(const std::string& strBody) {
    return QString::fromStdString(strBody).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace settings
