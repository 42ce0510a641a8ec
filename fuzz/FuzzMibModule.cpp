// MIB module cutting, the MIB description files made from a module's text, and description
// files read back into the tree: those made here, and the text itself as one.
#include "common/snmp/MibTree.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSnmp.h"
#include "manager/mibtools/logic/MibDescrFile.h"
#include "manager/mibtools/logic/MibModuleSplitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartSnmp();
    (void)SplitMibModules(FuzzView(data, size));
    for (const auto& file : BuildTextDescrFiles(FuzzView(data, size), "fuzz.mib"))
        ReadMibDescriptions(FormatDescrFile(file.lines));
    ReadMibDescriptions(FuzzView(data, size));
    (void)GetMibDescription("sysDescr");
    return 0;
}
