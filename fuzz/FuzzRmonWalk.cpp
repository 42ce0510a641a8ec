// An RMON probe's walk as the RMON screens read it: lines grouped into table rows, each row's
// index split as the RMON2 tables carry it, and the values read as MAC texts, times and
// counters.
#include "fuzz/FuzzInput.h"
#include "manager/rmon/logic/RmonRmon2Index.h"
#include "manager/rmon/logic/RmonWalkLines.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [walk, prefix] = FuzzTwoTexts(data, size);
    const std::vector<std::string> lines = FuzzSplit(walk, '\n');
    using Split = bool (*)(const std::string&, tagRmon2Index&);
    static const Split kSplits[] = {ParseAddressMapIndex, ParseNlHostIndex, ParseNlMatrixIndex,
                                    ParseAlHostIndex, ParseAlMatrixIndex};
    for (const auto& [index, text] : GroupWalkLines(lines, prefix)) {
        tagRmon2Index parts;
        for (Split split : kSplits)
            (void)split(index, parts);
        const size_t eq = text.find('=');
        const std::string name = text.substr(0, eq);
        const std::string value = eq == std::string::npos ? text : text.substr(eq + 1);
        (void)FormatMacText(value);
        (void)FormatRmonTime(RmonTicksToTime(1700000000, text, name));
        (void)RmonNumber(value);
        (void)RmonValue(text, name);
    }
    return 0;
}
