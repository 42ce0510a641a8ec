// The MIB table viewer's setting files and the MIB SET dialog's setting files.
#include "fuzz/FuzzInput.h"
#include "manager/mibtools/logic/MibSetFile.h"
#include "mibtable/ZankoSettingFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)CZankoSettingFile::Parse(FuzzView(data, size), "1");
    const auto rows = ParseMibSetFile(FuzzView(data, size));
    (void)FormatMibSetFile(rows);
    return 0;
}
