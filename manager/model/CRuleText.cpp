// Reading and writing rule lines, and the editors' escapes.
#include "manager/model/CRuleText.h"
#include "common/text/TextUtil.h"

namespace rules {

namespace {

// Opens REGEX. Read and write share it, and BuildEditorParams keeps it out of the MAIL parameters,
// so a change here also needs the 2 in CutRegex to match its length.
constexpr const char* kRegexMark = "\t:";

// Head and REGEX at the first TAB ":" pair.
void CutRegex(const std::string& strLine, std::string& strHead, std::string& strRegex) {
    // The first mark wins, so a later one stays part of the expression. "OFF:MAIL:a\tT\tB\t:down"
    // gives the head "OFF:MAIL:a\tT\tB" and the expression "down".
    const size_t pos = strLine.find(kRegexMark);
    // Without a mark the whole line is head and REGEX is empty; bComplete depends on the head's
    // ":" alone and does not show this.
    if (pos == std::string::npos) {
        strHead = strLine;
        strRegex.clear();
        return;
    }
    strHead = strLine.substr(0, pos);
    strRegex = strLine.substr(pos + 2);
}

// Cuts the head at its first ":" into the fields in order; the field after the last cut
// receives the rest. True when every cut found its ":".
bool CutFields(const std::string& strHead, const std::vector<std::string*>& fields) {
    // Needs at least one field. Only size - 1 cuts are made, so the last field may hold ":"
    // itself: "OFF:EXEC:a:b" in three fields gives "OFF", "EXEC" and "a:b".
    size_t start = 0;
    for (size_t i = 0; i + 1 < fields.size(); ++i) {
        const size_t colon = strHead.find(':', start);
        // The field being cut takes the rest and later ones are not written: "OFF:MAIL" in three
        // fields leaves PARAMS as it was, which is empty in a fresh tagRuleLine.
        if (colon == std::string::npos) {
            *fields[i] = strHead.substr(start);
            return false;
        }
        *fields[i] = strHead.substr(start, colon - start);
        start = colon + 1;
    }
    *fields.back() = strHead.substr(start);
    return true;
}

// A rule must stay on one line, so CR LF becomes four visible characters, which SplitMailParams
// turns back. A TAB becomes "." for good.
std::string EscapeMailText(const std::string& s) {
    return text::ReplaceAll(text::ReplaceAll(s, "\r\n", "\\r\\n"), "\t", ".");
}

} // namespace

tagRuleLine ReadAlarmLine(const std::string& strLine) {
    tagRuleLine r;
    std::string head;
    CutRegex(strLine, head, r.strRegex);
    r.bComplete = CutFields(head, {&r.strLevel, &r.strAction, &r.strParams});
    return r;
}

tagRuleLine ReadTrapLine(const std::string& strLine) {
    tagRuleLine r;
    std::string head;
    CutRegex(strLine, head, r.strRegex);
    r.bComplete = CutFields(head, {&r.strLevel, &r.strTrapOid, &r.strAction, &r.strParams});
    return r;
}

std::string WriteAlarmLine(const std::string& strLevel, const std::string& strAction,
                           const std::string& strParams, const std::string& strRegex) {
    return strLevel + ":" + strAction + ":" + strParams + kRegexMark + strRegex;
}

std::string WriteTrapLine(const std::string& strLevel, const std::string& strTrapOid,
                          const std::string& strAction, const std::string& strParams,
                          const std::string& strRegex) {
    return strLevel + ":" + strTrapOid + ":" + strAction + ":" + strParams + kRegexMark + strRegex;
}

// Only the first two TABs separate; further ones stay in the body. With one TAB, as in "a\tT", the
// title is "T" and the body empty, yet bHasTitle is true.
tagMailParams SplitMailParams(const std::string& strParams) {
    tagMailParams m;
    const size_t tab = strParams.find('\t');
    if (tab == std::string::npos) {
        m.strTarget = strParams;
        return m;
    }
    m.bHasTitle = true;
    m.strTarget = strParams.substr(0, tab);
    const std::string rest = strParams.substr(tab + 1);
    const size_t tab2 = rest.find('\t');
    if (tab2 == std::string::npos) {
        m.strTitle = rest;
        return m;
    }
    m.strTitle = rest.substr(0, tab2);
    m.strBody = text::ReplaceAll(rest.substr(tab2 + 1), "\\r\\n", "\r\n");
    return m;
}

// The suffix is looked for in strStored after strLevel has been written, so the two must not be
// the same string. "ERR_NOR" gives "ERR" and 0, "ERR" gives "ERR" and 1.
void SplitNorLevel(const std::string& strStored, std::string& strLevel, int& bNotifyRecovery) {
    strLevel = text::ReplaceAll(strStored, "_NOR", "");
    bNotifyRecovery = (strStored.find("_NOR") != std::string::npos || strLevel == "LOG") ? 0 : 1;
}

std::string JoinNorLevel(const std::string& strLevel, int bNotifyRecovery) {
    // "LOG" is tested first because SplitNorLevel gives it flag 0 too; without the test, opening
    // and saving such a rule would turn it into "LOG_NOR".
    if (strLevel != "LOG" && bNotifyRecovery == 0) {
        return strLevel + "_NOR";
    }
    return strLevel;
}

// ---- What both rule editors show of PARAMS: the target, and for MAIL a title and body

namespace {

void SplitEditorParams(const std::string& strParams, std::string& strTarget, std::string& strTitle,
                       std::string& strBody) {
    // Empty PARAMS leave the three fields alone, so a new notification rule opens with the
    // editor's default title and body.
    if (strParams.empty()) {
        return;
    }
    tagMailParams m = SplitMailParams(strParams);
    strTarget = m.strTarget;
    // Without a TAB only the target is replaced; title and body keep what they held before the
    // call.
    if (m.bHasTitle) {
        strTitle = m.strTitle;
        strBody = m.strBody;
    }
}

// The arguments are changed as well as the result: afterwards the caller's target, and for MAIL
// its title and body, hold the escaped text. Building again from them gives the same PARAMS.
std::string BuildEditorParams(const std::string& strAction, std::string& strTarget,
                              std::string& strTitle, std::string& strBody) {
    strTarget = text::ReplaceAll(strTarget, "\t", ".");
    // Other actions store the target alone; title and body are neither stored nor altered.
    if (strAction != "MAIL") {
        return strTarget;
    }
    // Once the parts are escaped, the only TABs left are the two separators, so a TAB ":" pair can
    // arise only where the title or body begins with ":". That is why the pair is replaced after
    // joining: title ":x" is stored as " :x".
    strBody = EscapeMailText(strBody);
    strTitle = text::ReplaceAll(strTitle, "\t", ".");
    // No TAB ":" pair inside PARAMS either: readers start REGEX at the first one.
    return text::ReplaceAll(strTarget + "\t" + strTitle + "\t" + strBody, kRegexMark, "\t :");
}

} // namespace

// ---- Notification rule editor fields

void CAddModAlarmListFields::SplitParams() {
    SplitEditorParams(m_strParams, m_strTarget, m_strTitle, m_strBody);
}

void CAddModAlarmListFields::BuildParams() {
    m_strParams = BuildEditorParams(m_strAction, m_strTarget, m_strTitle, m_strBody);
}

// Leaves target, title and body untouched, so SplitParams has to follow before they show this
// line's parameters. An incomplete line is not reported; its missing fields come out empty.
void CAddModAlarmListFields::FromLine(const std::string& strLine) {
    tagRuleLine r = ReadAlarmLine(strLine);
    SplitNorLevel(r.strLevel, m_strLevel, m_bNotifyRecovery);
    m_strAction = r.strAction;
    m_strParams = r.strParams;
    m_strRegex = r.strRegex;
}

// Writes m_strParams as it stands: edits to target, title or body reach the line only if
// BuildParams ran first.
std::string CAddModAlarmListFields::ToLine() const {
    return WriteAlarmLine(JoinNorLevel(m_strLevel, m_bNotifyRecovery), m_strAction, m_strParams,
                          m_strRegex);
}

// ---- Trap rule editor fields

void CAddModTrapListFields::SplitParams() {
    SplitEditorParams(m_strParams, m_strTarget, m_strTitle, m_strBody);
}

void CAddModTrapListFields::BuildParams() {
    m_strParams = BuildEditorParams(m_strAction, m_strTarget, m_strTitle, m_strBody);
}

// The level is taken as stored, since the "_NOR" suffix belongs to notification rules only.
// SplitParams has to follow here too.
void CAddModTrapListFields::FromLine(const std::string& strLine) {
    tagRuleLine r = ReadTrapLine(strLine);
    m_strLevel = r.strLevel;
    m_strTrapOid = r.strTrapOid;
    m_strAction = r.strAction;
    m_strParams = r.strParams;
    m_strRegex = r.strRegex;
}

std::string CAddModTrapListFields::ToLine() const {
    return WriteTrapLine(m_strLevel, m_strTrapOid, m_strAction, m_strParams, m_strRegex);
}

} // namespace rules
