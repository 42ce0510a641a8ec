// A walk's result lines as the device screens read them: the host-resources and printer rows,
// and the line split the interface screen fills its list with.
#include "fuzz/FuzzInput.h"
#include "manager/mibtools/logic/HrMibParser.h"
#include "manager/mibtools/logic/PrMibParser.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> lines = FuzzSplit(FuzzView(data, size), '\n');
    (void)ParseHrMibLines(lines);
    (void)ParsePrMibLines(lines);
    tagMibLine line;
    for (const std::string& text : lines)
        if (SplitMibLine(text, line))
            (void)LeadingReal(line.strValue);
    return 0;
}
