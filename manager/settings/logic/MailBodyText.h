#pragma once
// The mail body as the rule stores it (CR LF lines) versus as the edit shows it (LF lines).
#include <QString>

#include <string>

namespace settings {

// Edit text to stored body: every line break becomes CR LF.
std::string BodyFromEdit(const QString& strEdit);
// Stored body to edit text: CR LF becomes LF.
QString BodyToEdit(const std::string& strBody);

} // namespace settings
