#pragma once
// Notification and trap rule lines as stored in the map (node "ALARM"/"TRAP" lines, map
// "DEFALARM"/"DEFTRAP" lines), the way every reader splits them, the "_NOR" suffix of the
// notification rules and the fields the two rule editors exchange with their openers.
//
// Notification line: LEVEL ":" ACTION ":" PARAMS "\t:" REGEX   ("%s:%s:%s\t:%s")
// Trap line:         LEVEL ":" TRAPOID ":" ACTION ":" PARAMS "\t:" REGEX   ("%s:%s:%s:%s\t:%s")
// MAIL PARAMS: address TAB title TAB body, the body's CR LF kept as the four characters "\r\n".
#include <string>
#include <vector>

namespace rules {

// A rule line split by the reading rule. bComplete is false when the head held fewer ":"
// than the format needs; the fields then hold what the cuts gave (the one after the last cut
// receives the rest, later ones stay empty), as the settings pages show them. The engine
// ignores incomplete lines.
struct tagRuleLine {
    std::string strLevel;
    std::string strTrapOid; // trap lines only
    std::string strAction;
    std::string strParams;
    std::string strRegex; // as stored (the engine trims it)
    bool bComplete = false;
};

tagRuleLine ReadAlarmLine(const std::string& strLine);
tagRuleLine ReadTrapLine(const std::string& strLine);
std::string WriteAlarmLine(const std::string& strLevel, const std::string& strAction,
                           const std::string& strParams, const std::string& strRegex);
std::string WriteTrapLine(const std::string& strLevel, const std::string& strTrapOid,
                          const std::string& strAction, const std::string& strParams,
                          const std::string& strRegex);

// The three parts of MAIL parameters; bHasTitle is false when PARAMS holds no TAB.
struct tagMailParams {
    std::string strTarget;
    std::string strTitle;
    std::string strBody; // CR LF restored
    bool bHasTitle = false;
};
tagMailParams SplitMailParams(const std::string& strParams);

// "_NOR" before editing: the level without the suffix and the recovery flag (0 when the
// stored level carries "_NOR", also 0 for "LOG").
void SplitNorLevel(const std::string& strStored, std::string& strLevel, int& bNotifyRecovery);
// "_NOR" after editing: appended unless the level is "LOG" or the flag is 1.
std::string JoinNorLevel(const std::string& strLevel, int bNotifyRecovery);

// Public members of the notification rule editor, as plain data with the editor's defaults.
struct CAddModAlarmListFields {
    std::string m_strLevel = "OFF";
    int m_bNotifyRecovery = 0;
    std::string m_strAction = "MAIL";
    std::string m_strTarget;
    std::string m_strTitle = "ORVALE通知 $NODE ";
    std::string m_strBody = "$EVENT";
    std::string m_strParams;
    std::string m_strRegex;
    std::string m_strNode;
    int m_bNodeSelect = 0;

    // Opening: m_strParams into target, title and body.
    void SplitParams();
    // OK: target, title and body (escaped) into m_strParams; no TAB ":" pair stays inside.
    void BuildParams();
    // The opener's side: fields of a stored line (with the "_NOR" rule) and the line back.
    void FromLine(const std::string& strLine);
    std::string ToLine() const;
};

// Public members of the trap rule editor, as plain data with the editor's defaults.
struct CAddModTrapListFields {
    std::string m_strLevel = "OFF";
    std::string m_strTrapOid = "ANY";
    std::string m_strAction;
    std::string m_strTarget;
    std::string m_strTitle;
    std::string m_strBody;
    std::string m_strParams;
    std::string m_strRegex;

    void SplitParams();
    // As the notification editor.
    void BuildParams();
    void FromLine(const std::string& strLine);
    std::string ToLine() const;
};

} // namespace rules
