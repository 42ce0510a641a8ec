// Polling definitions and expressions: a definition or expression, NUL, a result text.
#include "fuzz/FuzzInput.h"
#include "manager/model/CPolling.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a NUL the whole input is the expression and the result text is empty.
    const auto [expr, result] = FuzzTwoTexts(data, size);
    tagMibGetDefinition mibget;
    // The same text goes to each parser whatever form it has, so each one also meets input meant
    // for the others. The outcomes are ignored.
    CPolling::ParseMibGetDefinition(expr, mibget);
    tagExecDefinition exec;
    CPolling::ParseExecDefinition(expr, exec);
    std::vector<std::string> names;
    CPolling::ParseVariableNames(expr, names);
    (void)CPolling::GetVariableList(expr);
    (void)CPolling::EvalExpression(result, expr);
    (void)CPolling::EvalDeltaExpression(result, result, expr);
    (void)CPolling::CalcExpression(expr);
    return 0;
}
