// Notification and trap rule texts as maps and the rule dialogs store them.
#include "fuzz/FuzzInput.h"
#include "manager/model/CRuleRegex.h"
#include "manager/model/CRuleText.h"
#include "manager/model/CVIRELDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [line, subject] = FuzzTwoTexts(data, size);
    const std::string upgraded = CVIRELDoc::UpgradeRuleLine(line);
    const rules::tagRuleLine alarm = rules::ReadAlarmLine(upgraded);
    const rules::tagRuleLine trap = rules::ReadTrapLine(upgraded);
    (void)rules::SplitMailParams(alarm.strParams);
    (void)rules::WriteTrapLine(trap.strLevel, trap.strTrapOid, trap.strAction, trap.strParams,
                               trap.strRegex);
    // The rule's expression against a received text, with its match and depth limits.
    (void)rules::RegexMatchesWhole(trap.strRegex, subject);
    return 0;
}
