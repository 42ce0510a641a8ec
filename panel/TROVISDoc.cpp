/*
 * Loads a panel description into shapes, ports, LEDs and buttons, and keeps the ports and LEDs up
 * to date by SNMP. Text is read line by line, and an item is added only once its required fields
 * have been read. Polling is driven by repeated PollCycle calls, which send queued requests,
 * collect finished ones and, when the interval has passed, queue new ones. Ports and LEDs have
 * separate queues and sessions. Results update each item's last value and state, and changes of
 * value are reported to the event list.
 */
#include "panel/TROVISDoc.h"

#include "common/charset/Charset.h"
#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "common/viewer/CViewerEventList.h"
#include "panel/PanelPalette.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <ctime>

namespace {

// Reads the fields of one line in order: numbers and words separated by blanks or tabs. A
// word over its limit, or a field that is not there, ends the reading of the line.
class CFieldReader {
public:
    explicit CFieldReader(std::string_view text) : m_text(text) {}

    // Takes an optional sign and the digits after it; "12abc" gives 12 and leaves "abc" for the
    // next field. On failure out is unchanged.
    bool Number(int& out) {
        if (m_bStopped)
            return false;
        SkipBlanks();
        size_t i = m_pos;
        bool negative = false;
        if (i < m_text.size() && (m_text[i] == '+' || m_text[i] == '-')) {
            negative = m_text[i] == '-';
            ++i;
        }
        const size_t digits = i;
        long long value = 0;
        while (i < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[i]))) {
            // Growth stops once the value has passed INT_MAX, so long long cannot overflow, while
            // the remaining digits are still consumed. Eleven nines stop at 9999999999 and end up
            // as INT_MAX.
            if (value <= INT_MAX)
                value = value * 10 + (m_text[i] - '0');
            ++i;
        }
        // A sign without digits counts as a missing number.
        if (i == digits)
            return Stop();
        m_pos = i;
        value = negative ? -value : value;
        out = static_cast<int>(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value);
        return true;
    }

    // The limit counts bytes of the undecoded text. A word that is too long is refused whole, not
    // shortened, and out is unchanged.
    bool Word(std::string& out, size_t limit) {
        if (m_bStopped)
            return false;
        SkipBlanks();
        size_t i = m_pos;
        while (i < m_text.size() && m_text[i] != ' ' && m_text[i] != '\t')
            ++i;
        if (i == m_pos || i - m_pos > limit)
            return Stop();
        out = std::string(m_text.substr(m_pos, i - m_pos));
        m_pos = i;
        return true;
    }

private:
    void SkipBlanks() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    // Stopping is permanent for this reader, so later fields cannot slip into the place of a
    // failed one.
    bool Stop() {
        m_bStopped = true;
        return false;
    }

    std::string_view m_text;
    size_t m_pos = 0;
    bool m_bStopped = false;
};

// The && chain fixes the reading order x1, y1, x2, y2. After a failure the rectangle may be partly
// filled, so callers drop the item.
bool ReadRect(CFieldReader& r, tagPanelRect& rect) {
    return r.Number(rect.x1) && r.Number(rect.y1) && r.Number(rect.x2) && r.Number(rect.y2);
}

std::string ToUtf8(std::string_view cp932) {
    return charset::Cp932ToUtf8(cp932);
}

} // namespace

CTROVISDoc::CTROVISDoc(CTrovisSettings& settings) : m_settings(settings) {}

CTROVISDoc::~CTROVISDoc() = default;

void CTROVISDoc::DeleteContents() {
    // The callback runs while the items are still alive, so that holders of references to them,
    // such as port widgets, can let go first.
    if (m_onBeforeDeleteContents)
        m_onBeforeDeleteContents();
    m_shapes.clear();
    m_ports.clear();
    m_leds.clear();
    m_buttons.clear();
    m_nBackColor = 0;
    m_nPanelWidth = 0;
    m_nPanelHeight = 0;
    // Numbering restarts with each document, so an id identifies an item only within the current
    // one.
    m_nNextId = kFirstItemId;
    m_strPath.clear();
}

void CTROVISDoc::OnNewDocument() {
    DeleteContents();
}

bool CTROVISDoc::OnOpenDocument(const std::string& strPath) {
    // Read first: a file that cannot be read leaves the panel that is showing.
    std::string bytes;
    if (!platform::ReadWholeFile(strPath, bytes))
        return false;
    DeleteContents();
    ReadPanelText(bytes);
    // Set after the reset, because DeleteContents clears the path.
    m_strPath = strPath;
    return true;
}

// Splits at line feeds and drops one carriage return before each. A last line without a line feed
// is read as well.
void CTROVISDoc::ReadPanelText(std::string_view bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        const bool bHasEnd = end != std::string_view::npos;
        if (!bHasEnd)
            end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        pos = bHasEnd ? end + 1 : end;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // An over-long line goes in pieces, each read as a line of its own.
        while (line.size() > kMaxLineBytes) {
            ReadLine(line.substr(0, kMaxLineBytes));
            line.remove_prefix(kMaxLineBytes);
        }
        ReadLine(line);
    }
}

// A bare file name is looked up in the program's PANEL folder; a name with a separator or a drive
// colon is taken as a path.
std::string CTROVISDoc::BitmapPath(const std::string& strName) const {
    if (strName.find('\\') == std::string::npos && strName.find(':') == std::string::npos &&
        strName.find('/') == std::string::npos)
        return platform::ProgramPath("PANEL\\" + strName);
    return platform::OpenablePath(strName);
}

// Reads one line into at most one item. Empty lines, lines starting with '#' and unknown keywords
// have no effect, and a line lacking a required field is dropped without a message.
void CTROVISDoc::ReadLine(std::string_view line) {
    if (line.empty() || line[0] == '#')
        return;
    CFieldReader r(line);
    std::string keyword;
    if (!r.Word(keyword, 255))
        return;
    // The rest of the line goes to the field reader, the keyword already taken.
    const size_t after = line.find(keyword) + keyword.size();
    CFieldReader f(line.substr(after));
    // Free text starts after the first colon and may contain blanks, which a word field cannot.
    // afterColon is valid only when a colon was found, so the branches using it test that first.
    const size_t colon = line.find(':');
    auto afterColon = [&] { return line.substr(colon + 1); };

    if (keyword == "PANELSIZE") {
        // Locals take the three numbers so that an incomplete line leaves the current size and
        // colour alone.
        int w = 0, h = 0, c = 0;
        if (f.Number(w) && f.Number(h) && f.Number(c)) {
            m_nPanelWidth = w;
            m_nPanelHeight = h;
            m_nBackColor = c;
        }
    } else if (keyword == "LINE" || keyword == "CIRCLE" || keyword == "RECT") {
        auto shape = std::make_unique<CPanelDraw>();
        shape->m_strKind = keyword;
        if (f.Number(shape->m_nColor) && f.Number(shape->m_nFillColor) &&
            f.Number(shape->m_nPenWidth) && ReadRect(f, shape->m_rect))
            m_shapes.push_back(std::move(shape));
    } else if (keyword == "TEXT" || keyword == "BITMAP") {
        auto shape = std::make_unique<CPanelDraw>();
        shape->m_strKind = keyword;
        int unused = 0;
        // BITMAP lines have three numbers where TEXT has its colours and pen width; they are read
        // and discarded to reach the rectangle.
        bool ok = keyword == "TEXT" ? f.Number(shape->m_nColor) && f.Number(shape->m_nFillColor) &&
                                          f.Number(shape->m_nPenWidth)
                                    : f.Number(unused) && f.Number(unused) && f.Number(unused);
        ok = ok && ReadRect(f, shape->m_rect) && colon != std::string_view::npos;
        if (!ok)
            return;
        shape->m_strText = ToUtf8(afterColon());
        if (keyword == "BITMAP") {
            shape->m_pDib = std::make_unique<CDib>();
            // A bitmap that cannot be loaded keeps its shape, with a null m_pDib that users of the
            // shape must expect.
            if (!shape->m_pDib->Load(BitmapPath(shape->m_strText)))
                shape->m_pDib.reset();
        }
        m_shapes.push_back(std::move(shape));
    } else if (keyword == "PORT") {
        auto port = std::make_unique<CPortItem>();
        std::string kind, admin, oper, mode;
        // These fields are required and their order is the file format. The port is still local
        // here, so returning discards what was read.
        if (!(f.Word(kind, 31) && f.Number(port->m_nRotation) && ReadRect(f, port->m_rect) &&
              f.Word(admin, 127) && f.Number(port->m_nEnableValue) &&
              f.Number(port->m_nDisableValue) && f.Word(oper, 127) && f.Number(port->m_nUnused) &&
              f.Word(mode, 31)))
            return;
        port->m_strKind = ToUtf8(kind);
        port->m_strAdminOid = ToUtf8(admin);
        port->m_strOperOid = ToUtf8(oper);
        port->m_strMode = ToUtf8(mode);
        std::string mapping, traffic, info;
        // The last three fields are optional but positional: an info file can only follow a
        // mapping and a traffic file. Missing ones stay empty, and an empty file name greys its
        // command in the port menu.
        if (f.Word(mapping, 127)) {
            port->m_strMapping = ToUtf8(mapping);
            if (f.Word(traffic, 127)) {
                port->m_strTrafficFile = ToUtf8(traffic);
                if (f.Word(info, 127))
                    port->m_strInfoFile = ToUtf8(info);
            }
        }
        // Ports and LEDs share one counter, and a number is used up only by an accepted line. A
        // port, a LED and another port get three consecutive ids.
        port->m_nId = m_nNextId++;
        m_ports.push_back(std::move(port));
    } else if (keyword == "LED") {
        auto led = std::make_unique<CLedItem>();
        std::string kind, oid, mode;
        if (!(f.Word(kind, 31) && ReadRect(f, led->m_rect) && f.Word(oid, 127) && f.Word(mode, 31)))
            return;
        led->m_strKind = ToUtf8(kind);
        led->m_strOid = ToUtf8(oid);
        led->m_strMode = ToUtf8(mode);
        std::string mapping;
        // Without a mapping the text stays empty, for which MapValueToState gives state 0.
        if (f.Word(mapping, 127))
            led->m_strMapping = ToUtf8(mapping);
        led->m_nId = m_nNextId++;
        m_leds.push_back(std::move(led));
    } else if (keyword == "BUTTON") {
        auto btn = std::make_unique<CBtnItem>();
        std::string caption;
        // The caption is a single word without blanks; the command is everything after the first
        // colon, trimmed.
        if (!(f.Word(caption, 127) && ReadRect(f, btn->m_rect)) || colon == std::string_view::npos)
            return;
        btn->m_strCaption = ToUtf8(caption);
        btn->m_strCommand = text::Trim(ToUtf8(afterColon()), text::kBlankTab);
        m_buttons.push_back(std::move(btn));
    }
}

// Keeps the part before the first " - " and appends the current address, so a title that already
// carries an address can be passed in again without growing.
std::string CTROVISDoc::MakeTitle(const std::string& strTitle) const {
    const size_t sep = strTitle.find(" - ");
    const std::string base = sep == std::string::npos ? strTitle : strTitle.substr(0, sep);
    return base + " - " + m_settings.m_strAddress;
}

void CTROVISDoc::AddEvent(std::string_view kind, std::string_view text, int level) {
    // Without an attached event list, events are dropped.
    if (m_pEvents)
        m_pEvents->AddEvent(kind, text, level);
}

void CTROVISDoc::PollCycle() {
    PollCycleAt(static_cast<std::int64_t>(std::time(nullptr)));
}

// The time is a parameter, so a caller can run the cycle for a chosen moment. Sending comes before
// queueing, so texts queued in this call leave in a later one. With an interval of 10 and a last
// poll at 100, 109 queues nothing and 110 does.
void CTROVISDoc::PollCycleAt(std::int64_t tNow) {
    SendQueuedRequests();
    CollectResults();
    if (tNow - m_settings.m_tLastPoll >= static_cast<std::int64_t>(m_settings.m_nPollInt) ||
        m_settings.m_bRefresh) {
        m_settings.m_tLastPoll = tNow;
        // Returning here keeps m_bRefresh set, so a refresh asked for while polling is off takes
        // place once it is on and an address is known.
        if (m_settings.m_strAddress.empty() || !m_settings.m_bPollingEnabled)
            return;
        m_settings.m_bRefresh = false;
        // Texts still waiting already ask for the same objects: an agent slower than the
        // interval must not make the queues grow without end.
        if (m_portQueue.empty())
            QueuePortRequests();
        if (m_ledQueue.empty())
            QueueLedRequests();
    }
}

// Joins object names with blanks into request texts of about kNamesPerRequest names. Ports marked
// as not polled are not asked for and show the state mapped from value 0.
void CTROVISDoc::QueuePortRequests() {
    std::string text;
    int count = 0;
    auto append = [&](const std::string& oid) {
        if (!text.empty())
            text += ' ';
        text += oid;
        ++count;
    };
    for (const auto& port : m_ports) {
        if (IsNoPolling(port->m_strOperOid)) {
            port->SetState(MapValueToState(0, port->m_strMapping));
            continue;
        }
        append(port->m_strOperOid);
        // The admin name goes into the same request as the operational one, because UpdatePorts
        // skips a port unless it finds both in one result.
        if (!IsNoPolling(port->m_strAdminOid))
            append(port->m_strAdminOid);
        // Checked after a port's names are complete, so the pair is never split. Two names added
        // at one below the limit make a request one name over it.
        if (count >= kNamesPerRequest) {
            m_portQueue.push_back(std::move(text));
            // A moved-from string has unspecified contents; clear() makes it empty for the next
            // group.
            text.clear();
            count = 0;
        }
    }
    if (!text.empty())
        m_portQueue.push_back(std::move(text));
}

// Works like the port queue, but a LED has one name, so a request holds at most kNamesPerRequest.
void CTROVISDoc::QueueLedRequests() {
    std::string text;
    int count = 0;
    for (const auto& led : m_leds) {
        if (IsNoPolling(led->m_strOid)) {
            led->SetState(MapValueToState(0, led->m_strMapping));
            continue;
        }
        if (!text.empty())
            text += ' ';
        text += led->m_strOid;
        if (++count >= kNamesPerRequest) {
            m_ledQueue.push_back(std::move(text));
            text.clear();
            count = 0;
        }
    }
    if (!text.empty())
        m_ledQueue.push_back(std::move(text));
}

void CTROVISDoc::Send(CSnmpApi& snmp, std::deque<std::string>& queue) {
    // A session carries one request at a time; the other texts wait in order until it is idle.
    if (queue.empty() || snmp.m_nState != CSnmpApi::kStateIdle)
        return;
    const std::string text = std::move(queue.front());
    // The text leaves the queue whatever becomes of the request. A failed one is not repeated, as
    // the next poll asks for the objects again.
    queue.pop_front();
    // A request that cannot leave ends finished with an error and is collected as a failure.
    snmp.Get(m_settings.m_nSnmpMode, m_settings.m_strAddress, m_settings.m_strComOrUser,
             m_settings.m_strPassword, text, m_settings.m_nTimeout, m_settings.m_nRetry);
}

// Each channel has its own session, so a slow port answer does not hold up the LEDs.
void CTROVISDoc::SendQueuedRequests() {
    Send(m_portSnmp, m_portQueue);
    Send(m_ledSnmp, m_ledQueue);
}

// Does nothing until the session has finished, then logs one event for the request and passes the
// values to the channel's items.
void CTROVISDoc::Collect(CSnmpApi& snmp, Channel channel) {
    if (snmp.m_nState != CSnmpApi::kStateFinished)
        return;
    int nCode = 0;
    std::string text;
    if (snmp.m_nError == CSnmpApi::kErrorNoAnswer) {
        nCode = -1;
        text = "対象から応答なし";
    } else if (snmp.m_nError != CSnmpApi::kErrorNone) {
        nCode = -1;
        text = "ＳＮＭＰ取得不能";
    } else {
        text = FormatResultText(snmp.GetResultLines());
    }
    // The values are read from the full result text, the event shows the reduced one.
    const std::string full = nCode == 0 ? snmp.GetResultText() : std::string();
    // The error, lines and text have been copied by now, so the session can be cleared before the
    // items are updated.
    snmp.Reset();
    if (nCode == 0)
        AddEvent("ポーリング成功", text, 0);
    else
        AddEvent("ポーリング失敗", text, 2); // one per failed request
    if (channel == Channel::Port)
        UpdatePorts(nCode, full);
    else
        UpdateLeds(nCode, full);
}

void CTROVISDoc::CollectResults() {
    Collect(m_portSnmp, Channel::Port);
    Collect(m_ledSnmp, Channel::Led);
}

// Shortens each "name=TYPE: value" line by cutting the type: "x=INTEGER: 1" becomes "x= 1", the
// blank after the colon being kept. A value without ": " stays whole, and lines without '=' are
// left out.
std::string CTROVISDoc::FormatResultText(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string reduced = line.substr(0, eq + 1);
        const std::string value = line.substr(eq + 1);
        const size_t colon = value.find(": ");
        reduced += colon == std::string::npos ? value : value.substr(colon + 1);
        if (!out.empty())
            out += " \n";
        out += reduced;
    }
    return out;
}

// A failed request sets every port to value 0, not just those it asked for, and adds no event per
// port. A good result changes only the ports whose values it contains.
void CTROVISDoc::UpdatePorts(int nCode, const std::string& strText) {
    for (const auto& port : m_ports) {
        if (nCode != 0) {
            port->m_nLastValue = 0;
            port->SetState(MapValueToState(0, port->m_strMapping));
            continue;
        }
        // Each result covers one request, so a port missing from it keeps its value and state; the
        // empty text tells missing from zero.
        if (IsNoPolling(port->m_strOperOid) || GetValueText(strText, port->m_strOperOid).empty())
            continue;
        if (!IsNoPolling(port->m_strAdminOid)) {
            const std::string admin = GetValueText(strText, port->m_strAdminOid);
            if (admin.empty())
                continue;
            // A port disabled by its admin value counts as 0 whatever its operational value is.
            // With disable value 2, an admin answer of 2 and last value 1, the event reads "1 =>
            // 0"; further such answers add none.
            if (ParseIntValue(admin) == port->m_nDisableValue) {
                if (port->m_nLastValue != 0) {
                    char buf[320];
                    std::snprintf(buf, sizeof buf, "%s %d => %d", port->m_strOperOid.c_str(),
                                  port->m_nLastValue, 0);
                    AddEvent("ポート状態変化", buf, 1);
                    port->m_nLastValue = 0;
                    port->SetState(MapValueToState(0, port->m_strMapping));
                }
                continue;
            }
        }
        const int value = GetValueInt(strText, port->m_strOperOid);
        // An unchanged value adds no event and leaves the state as it is.
        if (value == port->m_nLastValue)
            continue;
        char buf[320];
        std::snprintf(buf, sizeof buf, "%s %d => %d", port->m_strOperOid.c_str(),
                      port->m_nLastValue, value);
        AddEvent("ポート状態変化", buf, 1);
        // Stored after the event text is built, since that text needs the old value.
        port->m_nLastValue = value;
        port->SetState(MapValueToState(value, port->m_strMapping));
    }
}

// Follows the port rules without an admin value. After a failure the last value is 0, so a
// following good answer of 1 is logged as "0 => 1".
void CTROVISDoc::UpdateLeds(int nCode, const std::string& strText) {
    for (const auto& led : m_leds) {
        if (nCode != 0) {
            led->m_nLastValue = 0;
            led->SetState(MapValueToState(0, led->m_strMapping));
            continue;
        }
        if (IsNoPolling(led->m_strOid) || GetValueText(strText, led->m_strOid).empty())
            continue;
        const int value = GetValueInt(strText, led->m_strOid);
        if (value != led->m_nLastValue) {
            char buf[320];
            std::snprintf(buf, sizeof buf, "%s %d => %d", led->m_strOid.c_str(), led->m_nLastValue,
                          value);
            AddEvent("LED状態変化", buf, 1);
            led->m_nLastValue = value;
        }
        // Unlike for ports, the state is set on every answer, even when the value is the same and
        // no event was added.
        led->SetState(MapValueToState(led->m_nLastValue, led->m_strMapping));
    }
}
