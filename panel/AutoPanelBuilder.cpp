/*
 * Turns SNMP walks into a panel file, one step per timer tick. Start sends the walk of "system";
 * OnTimer waits until the channel has finished, keeps the text and sends the walk of the next
 * queued name, and once the queue is empty the file is composed and written. The walks share one
 * channel, so a result must be taken and the channel reset before the next walk is sent. The
 * layout is worked out from the collected text alone.
 */
#include "panel/AutoPanelBuilder.h"

#include "common/charset/Charset.h"
#include "common/snmp/SnmpResultText.h"
#include "panel/TrovisSettings.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <cstdio>

CAutoPanelBuilder::CAutoPanelBuilder(const CTrovisSettings& settings, std::string strPanelPath)
    : m_strPanelPath(std::move(strPanelPath)), m_settings(settings) {}

bool CAutoPanelBuilder::StartWalk(const std::string& strName) {
    return m_snmp.Walk(m_settings.m_nSnmpMode, m_settings.m_strAddress, m_settings.m_strComOrUser,
                       m_settings.m_strPassword, strName, false, m_settings.m_nTimeout,
                       m_settings.m_nRetry);
}

int CAutoPanelBuilder::Start() {
    m_strStage = "GETSYSTEM";
    m_strStatus = "ｼｽﾃﾑ情報取得中....";
    return StartWalk("system") ? kRunning : kCannotSend;
}

int CAutoPanelBuilder::WalkNextMib() {
    // The queue must hold a name here, as front() on an empty deque is undefined. OnTimer sees to
    // it: it either pushes a name just before or tests the queue first.
    const std::string name = m_mibNames.front();
    m_mibNames.pop_front();
    m_strStage = "GETMIB";
    m_strStatus = "MIB " + name + "取得中....";
    return StartWalk(name) ? kRunning : kCancel;
}

int CAutoPanelBuilder::OnTimer() {
    if (m_snmp.m_nState != CSnmpApi::kStateFinished)
        return kRunning;
    if (m_snmp.m_nError != CSnmpApi::kErrorNone) {
        m_snmp.Reset();
        return kCancel;
    }
    // Only the first answer belongs to the system text; the later ones are appended to
    // m_strMibText. The stage is still the old one here, because WalkNextMib changes it.
    if (m_strStage == "GETSYSTEM") {
        m_strSystemText = m_snmp.GetResultText();
        m_mibNames.push_back("ifIndex");
        m_snmp.Reset();
        return WalkNextMib();
    }
    m_strMibText += m_snmp.GetResultText();
    m_snmp.Reset();
    if (!m_mibNames.empty())
        return WalkNextMib();
    return WritePanelFile() ? kOk : kCancel;
}

int CAutoPanelBuilder::CountEntries(const std::string& strName) const {
    int n = 0;
    // Counts matches in the text, not lines. The search resumes behind each match, so matches
    // don't overlap.
    for (size_t at = m_strMibText.find(strName); at != std::string::npos;
         at = m_strMibText.find(strName, at + strName.size()))
        ++n;
    return n;
}

int CAutoPanelBuilder::CalcPanelSize() {
    m_nIfCount = CountEntries("ifIndex");
    // 30 for the heading, 30 for each row of ports and 10 for the lower margin. With 30
    // interfaces, 30 / 25 + 1 = 2 rows, so the height is 30 + 60 + 10 = 100.
    m_nPanelHeight = 30 + (m_nIfCount / 25 + 1) * 30 + 10;
    return m_nPanelHeight;
}

std::string CAutoPanelBuilder::WriteHeader() const {
    char buf[128];
    std::string out = "#This Panel is created by AUTO PANEL.\r\n";
    std::snprintf(buf, sizeof buf, "PANELSIZE 520 %d 2\r\n", m_nPanelHeight);
    out += buf;
    std::snprintf(buf, sizeof buf, "RECT 0 1 2 5 5 515 %d \r\n", m_nPanelHeight - 5);
    out += buf;
    out += "TEXT   15  1   0 10 10  510   20   :" + GetValueText(m_strSystemText, "sysName.0") +
           "\r\n";
    return out;
}

std::string CAutoPanelBuilder::WriteIfPorts() const {
    std::string out = "#IF\r\n";
    int k = 0;
    const std::string key = "ifIndex";
    for (size_t at = m_strMibText.find(key); at != std::string::npos;
         at = m_strMibText.find(key, at + key.size())) {
        // Cuts out what stands between the dot and the next blank, "=" or tab: "ifIndex.3 = 3"
        // gives "3".
        const size_t dot = m_strMibText.find('.', at + key.size());
        if (dot == std::string::npos)
            continue;
        const size_t end = m_strMibText.find_first_of(" =\t", dot + 1);
        if (end == std::string::npos)
            continue;
        // An index never spans lines.
        const std::string index = m_strMibText.substr(dot + 1, end - dot - 1);
        if (index.empty() || index.find('\n') != std::string::npos)
            continue;
        // The 27th port has k = 26, so it lands in column 1 of row 1: x = 30, y = 60. Its index
        // label takes the top 8 units and the port starts 10 below y.
        const int x = (k % 25) * 20 + 10;
        const int y = (k / 25) * 30 + 30;
        char buf[512];
        std::snprintf(buf, sizeof buf, "TEXT   15  1   0 %d %d %d %d  :#%s\r\n", x, y, x + 18,
                      y + 8, index.c_str());
        out += buf;
        std::snprintf(buf, sizeof buf,
                      "PORT   MODULER   0   %d   %d   %d   %d   ifAdminStatus.%s   1   2   "
                      "ifOperStatus.%s   1   ABS   =:0:0;=:1:10;=:2:12;=:5:5; Port.trf "
                      "PortInfo.zko\r\n",
                      x, y + 10, x + 18, y + 28, index.c_str(), index.c_str());
        out += buf;
        // Counted only for ports really written, so a skipped match leaves no gap in the grid.
        ++k;
    }
    return out;
}

std::string CAutoPanelBuilder::MakePanelText() {
    // Must run first: WriteHeader prints the height that is set here.
    CalcPanelSize();
    return WriteHeader() + WriteIfPorts() + "#HUB\r\n";
}

bool CAutoPanelBuilder::WritePanelFile() {
    const std::string text = charset::Utf8ToCp932(MakePanelText());
    const size_t slash = m_strPanelPath.rfind('/');
    if (slash != std::string::npos)
        platform::MakeFolder(m_strPanelPath.substr(0, slash));
    return platform::WriteFileAtomic(m_strPanelPath, text);
}

std::string AutoPanelPath(const std::string& strProgramFolder, const std::string& strAddress) {
    std::string name = strAddress;
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '_';
    if (name == "." || name == "..")
        name = "_";
    return platform::ResolveInFolder(strProgramFolder, "panel") + "/" + name + ".trv";
}
