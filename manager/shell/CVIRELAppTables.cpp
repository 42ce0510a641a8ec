// The application's tables: icons, polling catalog, sysObjectID table, DHCP address maps.
#include "common/charset/Charset.h"
#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "manager/shell/CVIRELApp.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cctype>

namespace {

// Works byte by byte. The cast matters for UTF-8 names: a negative char passed to toupper is
// undefined behaviour.
std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The lines of a text file (CP932) as UTF-8, without line ends; false when it cannot be read.
bool ReadTextLines(const std::string& strPath, std::vector<std::string>& lines) {
    // Lines are appended, so the caller passes an empty vector. "a\r\n\r\nb\r\n" gives "a", "" and
    // "b": blank lines are kept, but the final line end adds none.
    std::string bytes;
    if (!platform::ReadWholeFile(strPath, bytes))
        return false;
    const std::string text = charset::Cp932ToUtf8(bytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

// The image of the icon nearest to n pixels, scaled to n x n when it has another size.
QPixmap PickImage(const std::vector<QImage>& images, int n) {
    const QImage* pBest = nullptr;
    for (const QImage& image : images) {
        // On equal distance the earlier image stays, unless the widths match and the new one has
        // more colour depth. For n = 32, widths 16 and 48 are equally near and the first listed
        // wins; of two 32-pixel images the deeper one wins.
        if (!pBest || std::abs(image.width() - n) < std::abs(pBest->width() - n) ||
            (image.width() == pBest->width() && image.depth() > pBest->depth()))
            pBest = &image;
    }
    if (!pBest)
        return {};
    QImage image = *pBest;
    if (image.width() != n || image.height() != n)
        image = image.scaled(n, n, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}

} // namespace

// ---- Icons

bool CVIRELApp::LoadIcons(const std::string& strFolder) {
    // Each file adds one large and one small image, plus a table entry under its upper-case base
    // name. The first file without a readable image ends the load with false, and what was loaded
    // before it stays in the tables.
    m_largeImages.clear();
    m_smallImages.clear();
    m_iconTable.clear();
    const QString folder = QString::fromStdString(platform::ResolveInFolder(strFolder, "ICON"));
    QDir dir(folder);
    // "*.ico" matches in any case, as file names do in the program folder.
    QStringList files;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        if (name.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive))
            files.append(name);
    for (const QString& name : files) {
        QImageReader reader(dir.filePath(name), "ico");
        std::vector<QImage> images;
        // An icon file can hold several sizes. The first is read without a jump, hence the
        // do-while, and an image that fails to decode is skipped.
        do {
            QImage image = reader.read();
            if (!image.isNull())
                images.push_back(std::move(image));
        } while (reader.jumpToNextImage());
        if (images.empty())
            return false;
        const QPixmap large = PickImage(images, 32);
        const QPixmap small = PickImage(images, 16);
        if (large.isNull())
            return false;
        auto pEntry = std::make_unique<CIconTable>();
        // Taken before the push, so it is the position the new image gets. Both vectors grow
        // together, which lets one index serve both sizes.
        pEntry->m_nImage = static_cast<int32_t>(m_largeImages.size());
        pEntry->m_strName = Upper(QFileInfo(name).completeBaseName().toStdString());
        m_largeImages.push_back(large);
        m_smallImages.push_back(small);
        const std::string strKey = pEntry->m_strName;
        // Names that differ only in case share a key, and the later file wins. The images of the
        // earlier one stay in the vectors so that the other indexes remain valid.
        m_iconTable[strKey] = std::move(pEntry);
    }
    return !m_iconTable.empty();
}

// The lookup ignores case and falls back to the "DEFAULT" icon. The result is -1 when that is
// absent too, which GetSmallIcon and GetLargeImage answer with an empty icon or pixmap.
int CVIRELApp::GetIconIndex(const std::string& strName) const {
    auto it = m_iconTable.find(Upper(strName));
    if (it == m_iconTable.end())
        it = m_iconTable.find("DEFAULT");
    return it == m_iconTable.end() ? -1 : it->second->m_nImage;
}

QIcon CVIRELApp::GetSmallIcon(int nIndex) const {
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_smallImages.size())
        return {};
    // The bounds check on the small images covers the large ones as well, since LoadIcons keeps
    // both vectors the same length.
    QIcon icon(m_smallImages[nIndex]);
    icon.addPixmap(m_largeImages[nIndex]);
    return icon;
}

QPixmap CVIRELApp::GetLargeImage(int nIndex) const {
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_largeImages.size())
        return {};
    return m_largeImages[nIndex];
}

// ---- Polling catalog

int CVIRELApp::LoadPollingCatalog() {
    // Builds the catalog in layers: the [POLLING] section first, then polling.txt, whose entries
    // replace those with the same definition. A readable upolling.txt replaces the result of both.
    // The return value is the number of entries.
    m_pollingCatalog.clear();
    std::vector<std::string> lines;
    if (ReadTextLines(platform::ProgramPath("config\\orvale.ini"), lines)) {
        bool bInside = false;
        for (const std::string& raw : lines) {
            const std::string line = text::Trim(raw, " \t\r\n");
            if (!line.empty() && line[0] == '#')
                continue;
            if (!bInside) {
                bInside = line.find("[POLLING]") != std::string::npos;
                continue;
            }
            // A "[" anywhere in a line ends the section, not just one at its start.
            if (line.find('[') != std::string::npos)
                break;
            // A definition may itself hold "=": the name follows the last one.
            const size_t eq = line.rfind('=');
            // "a=b=Name" is stored as definition "a=b" with the name "Name".
            if (eq == std::string::npos)
                continue;
            m_pollingCatalog[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    ReadCatalogFile(platform::ProgramPath("config\\polling.txt"));
    const std::string strUser = platform::ProgramPath("config\\upolling.txt");
    std::string probe;
    if (platform::ReadWholeFile(strUser, probe)) {
        // The user's file is the complete list. Merging it instead would bring back entries that
        // had been removed before SavePollingCatalog wrote it.
        m_pollingCatalog.clear();
        ReadCatalogFile(strUser);
    }
    return static_cast<int>(m_pollingCatalog.size());
}

// Adds to the catalog without clearing it, and a later line replaces an earlier one with the same
// definition. An unreadable file changes nothing.
void CVIRELApp::ReadCatalogFile(const std::string& strPath) {
    std::vector<std::string> lines;
    if (!ReadTextLines(strPath, lines))
        return;
    for (const std::string& raw : lines) {
        const std::string line = text::Trim(raw, text::kBlankLine);
        if (line.empty() || line[0] == '#')
            continue;
        // The first blank or TAB ends the definition, and a TAB in the rest separates name and
        // group. "cpu CPU load<TAB>Server" gives the key "cpu", the value "CPU load<TAB>Server"
        // and the group "Server".
        const size_t sep = line.find_first_of(" \t");
        if (sep == std::string::npos)
            continue;
        const std::string strDefinition = text::Trim(line.substr(0, sep), text::kBlankLine);
        const std::string strValue = text::Trim(line.substr(sep + 1), text::kBlankLine);
        const size_t tab = strValue.find('\t');
        if (tab != std::string::npos) {
            const std::string strGroup = text::Trim(strValue.substr(tab + 1), text::kBlankLine);
            if (!strGroup.empty())
                m_pollingGroups[strGroup] = strGroup;
        }
        // The group stays in the value: SavePollingCatalog writes it back with the name, and
        // GetPollingName cuts it off.
        m_pollingCatalog[strDefinition] = strValue;
    }
}

// Writes the layout ReadCatalogFile reads, in CP932, to the file that LoadPollingCatalog prefers
// over the other sources.
void CVIRELApp::SavePollingCatalog() {
    std::string text;
    for (const auto& [key, value] : m_pollingCatalog)
        text +=
            text::Trim(key, text::kBlankLine) + "\t" + text::Trim(value, text::kBlankLine) + "\r\n";
    platform::WriteFileAtomic(platform::ProgramPath("config\\upolling.txt"),
                              charset::Utf8ToCp932(text));
}

std::string CVIRELApp::GetPollingName(const std::string& strDefinition) const {
    auto it = m_pollingCatalog.find(strDefinition);
    // An unknown definition is shown as itself in parentheses, so the caller still gets a text to
    // display.
    if (it == m_pollingCatalog.end())
        return "(" + strDefinition + ")";
    // Without a TAB, find returns npos and substr yields the whole value.
    return it->second.substr(0, it->second.find('\t'));
}

// ---- sysObjectID table

namespace {

// The table's own marker for an address without SNMP: never an object name.
constexpr const char* kNoSnmpKey = "NONESNMP";

// GetNumericOid without asking the MIB tree where the text needs no lookup: dotted numbers are
// their own form, and the library's search for a name it does not know takes milliseconds,
// once per key and row of a discovery run.
std::string TableOid(const std::string& strText) {
    // GetDiscoverEntry tests for exactly this spelling, so the two must change together.
    if (strText == kNoSnmpKey)
        return "UnknowOID";
    const size_t nStart = (!strText.empty() && strText[0] == '.') ? 1 : 0;
    // ".1.3.6" and "1.3.6" both become "1.3.6" here. Text such as "1.3.", "1..3" or a symbolic
    // name goes to GetNumericOid.
    const bool bNumeric = nStart < strText.size() &&
                          std::isdigit(static_cast<unsigned char>(strText.back())) &&
                          strText.find_first_not_of("0123456789.", nStart) == std::string::npos &&
                          strText.find("..") == std::string::npos;
    return bNumeric ? strText.substr(nStart) : GetNumericOid(strText);
}

} // namespace

// An exact key returns its value at once; otherwise the longest key that begins the object id
// wins. "PC1_PC" is the answer when no key fits, "DEFAULT" when the table cannot be read. The file
// is read again on each call, so edits take effect without a restart.
std::string CVIRELApp::GetDiscoverEntry(const std::string& strSysObjectId) {
    const std::string strOid = TableOid(strSysObjectId);
    std::string strBest = "PC1_PC";
    size_t nBestLength = 0;
    std::vector<std::string> lines;
    if (!ReadTextLines(platform::ProgramPath("config\\orvale.ini"), lines))
        return "DEFAULT";
    bool bInside = false;
    for (std::string line : lines) {
        if (line.size() > 2047)
            line.resize(2047);
        if (!line.empty() && line[0] == '#')
            continue;
        if (!bInside) {
            bInside = line.find("[DISCOVER]") != std::string::npos;
            continue;
        }
        if (line.find('[') != std::string::npos)
            break;
        // The first "=" ends the key here, unlike in the polling catalog, so a value may itself
        // contain "=".
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string strKey = TableOid(line.substr(0, eq));
        const std::string strValue = line.substr(eq + 1);
        // Keys that are no object name ("NONESNMP") match only their own text.
        if (strKey == "UnknowOID") {
            // Compares the raw texts, because two different unknown names both convert to
            // "UnknowOID" and would otherwise match each other.
            if (!strSysObjectId.empty() && line.substr(0, eq) == strSysObjectId)
                return strValue;
            continue;
        }
        if (strKey == strOid)
            return strValue;
        if (!strKey.empty() && strOid.compare(0, strKey.size(), strKey) == 0 &&
            strKey.size() > nBestLength) {
            strBest = strValue;
            nBestLength = strKey.size();
        }
    }
    return strBest;
}

// ---- DHCP address maps

void CVIRELApp::LoadStringMap(const std::string& strPath, StringMap& map) {
    files::CStringMapArchive::Load(strPath, map);
}

void CVIRELApp::SaveStringMap(const std::string& strPath, const StringMap& map) {
    files::CStringMapArchive::Save(strPath, map);
}
