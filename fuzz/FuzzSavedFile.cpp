// Files the manager reads back, as found on disk after any editor, crash or older version:
// byte 0 picks config/orvale.ini through the private-profile reader (read, then a key set and
// one removed, keeping the other lines), the map's window-layout file, its event log, a
// polling's value log, the neighbour and DHCP address archive, the system's neighbour table
// and the MAC vendor list; the rest is the file.
#include "common/files/PrivateProfile.h"
#include "common/files/StringMapArchive.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "manager/model/CPolling.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/netsvc/CArpTable.h"
#include "platform/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>

namespace {

void ReadProfile(const std::string& path) {
    for (const char* section : {"DISCOVER", "Setup", "MIB"}) {
        for (const std::string& key : files::GetPrivateProfileKeys(section, path)) {
            (void)files::GetPrivateProfileString(section, key, "", path);
            (void)files::GetPrivateProfileInt(section, key, -1, path);
        }
    }
    const std::string value = "ROUTER panel.trv traffic.trf";
    if (!files::WritePrivateProfileString("DISCOVER", "1.3.6.1.4.1.9", value, path))
        return;
    // What was written reads back, whatever the file held around it.
    if (files::GetPrivateProfileString("DISCOVER", "1.3.6.1.4.1.9", "", path) != value)
        std::abort();
    files::DeletePrivateProfileKey("Setup", "UPDATESERVER", path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool folder = [] {
        std::filesystem::create_directories(FuzzFolder() + "log");
        platform::SetProgramFolder(FuzzFolder());
        return true;
    }();
    (void)folder;
    static CVIRELDoc doc;
    if (size < 1)
        return 0;
    const std::string_view bytes = FuzzView(data + 1, size - 1);
    const std::string path = FuzzFolder() + "file";
    switch (data[0] % 7) {
    case 0:
        if (FuzzWriteFile(path, bytes))
            ReadProfile(path);
        break;
    case 1:
        if (FuzzWriteFile(FuzzFolder() + "map.ovl", bytes))
            doc.LoadLayoutFile(FuzzFolder() + "map.vrm");
        break;
    case 2:
        doc.m_nLogSize = 50;
        doc.m_nMaxEventListBytes = 4096;
        if (FuzzWriteFile(CVIRELDoc::EventLogPath("map.vrm"), bytes))
            doc.LoadEventLog("map.vrm");
        break;
    case 3: {
        CPolling polling;
        polling.m_strId = "7";
        polling.m_strLogPrefix = FuzzFolder() + "poll";
        if (FuzzWriteFile(FuzzFolder() + "poll-7.log", bytes)) {
            polling.LoadPollingLog();
            (void)polling.MakePollingLogCsv();
        }
        break;
    }
    case 4: {
        files::CStringMapArchive::Map map;
        if (files::CStringMapArchive::Decode(bytes, map))
            (void)files::CStringMapArchive::Encode(map);
        break;
    }
    case 5: {
        CArpTable table;
        table.RefreshFromText(bytes);
        break;
    }
    default: {
        CArpTable table;
        if (FuzzWriteFile(path, bytes) && table.LoadVendorList(path))
            (void)table.GetVendor("00:00:0C:12:34:56");
        break;
    }
    }
    return 0;
}
