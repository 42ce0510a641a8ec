// MIB module cutting and the MIB description files made from a module's text.
#include "fuzz/FuzzInput.h"
#include "manager/mibtools/MibDescrFile.h"
#include "manager/mibtools/MibModuleSplitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)SplitMibModules(FuzzView(data, size));
    for (const auto& file : BuildTextDescrFiles(FuzzView(data, size), "fuzz.mib"))
        (void)file;
    return 0;
}
