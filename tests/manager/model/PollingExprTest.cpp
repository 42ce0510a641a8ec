// Expression arithmetic: left to right on number texts, one level of parentheses.
#include <gtest/gtest.h>

#include "manager/model/CPolling.h"

namespace {

struct CalcCase {
    const char* text;
    const char* expected;
};

TEST(PollingExpr, CalcExpressionLeftToRight) {
    const CalcCase cases[] = {
        {"1+2*3", "9.000000"}, // no precedence
        {"(1+2)*3", "9.000000"},
        {"2*(3+4)", "14.000000"},
        {"100.0*30/120", "25.000000"},
        {"7/0", "0.000000"}, // a zero divisor gives 0
        {"7/0+5", "5.000000"},
        {"5", "5.000000"},
        {"  42abc", "42.000000"}, // reading stops at the first non-number
        {"xyz", "0.000000"},
        {"5*", "5.000000"},    // an operator at the very end is ignored
        {"5+*2", "10.000000"}, // an empty operand counts as 0
        {"0.0000004", "0.000000"},
        {"(2+3)*(2+3)", "25.000000"}, // every occurrence of the same parenthesis
        {"(1+1", "1.000000"},         // "(" without ")" stays; "(1" reads as no number
        {"10-2.5", "7.500000"},
        {"1.5e3", "1500.000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CPolling::CalcExpression(c.text), c.expected) << c.text;
    }
}

TEST(PollingExpr, VariableNamesInTextOrder) {
    std::vector<std::string> names;
    EXPECT_EQ(CPolling::ParseVariableNames("100.0*hrStorageUsed.3/hrStorageSize.3", names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"hrStorageUsed.3", "hrStorageSize.3"}));
    EXPECT_EQ(CPolling::ParseVariableNames("(a.1 + a.1)\t* 2", names), 2); // twice stays twice
    EXPECT_EQ(CPolling::GetVariableList("(ifInOctets.1+ifOutOctets.1)*8"),
              "ifInOctets.1\tifOutOctets.1");
    EXPECT_EQ(CPolling::GetVariableList("5"), ""); // nothing to request
    EXPECT_EQ(CPolling::GetVariableList(""), "");
}

TEST(PollingExpr, EvalOverOneResult) {
    const std::string result = "hrStorageUsed.3=INTEGER: 30\n"
                               "hrStorageSize.3=INTEGER: 120\n"
                               "ifInOctets.1=Counter32: 7\n"
                               "ifInOctets.10=Counter32: 1000\n";
    EXPECT_DOUBLE_EQ(CPolling::EvalExpression(result, "100.0*hrStorageUsed.3/hrStorageSize.3"),
                     25.0);
    // Whole names only: ifInOctets.1 does not alter ifInOctets.10.
    EXPECT_DOUBLE_EQ(CPolling::EvalExpression(result, "ifInOctets.10+ifInOctets.1"), 1007.0);
    // A missing variable counts as 0, and so does the division by it.
    EXPECT_DOUBLE_EQ(CPolling::EvalExpression(result, "hrStorageUsed.3/missing.0+5"), 5.0);
    EXPECT_DOUBLE_EQ(CPolling::EvalExpression(result, "5"), 5.0);
}

TEST(PollingExpr, DeltaCorrectsCounter32WrapOnly) {
    const std::string prev = "ifInOctets.1=Counter32: 4294967000\n"
                             "ifSpeed.1=Gauge32: 300\n"
                             "hrSWRunPerfCPU.5=INTEGER: 10\n";
    const std::string cur = "ifInOctets.1=Counter32: 100\n"
                            "ifSpeed.1=Gauge32: 100\n"
                            "hrSWRunPerfCPU.5=INTEGER: 25\n";
    EXPECT_DOUBLE_EQ(CPolling::EvalDeltaExpression(prev, cur, "ifInOctets.1"), 396.0);
    EXPECT_DOUBLE_EQ(CPolling::EvalDeltaExpression(prev, cur, "hrSWRunPerfCPU.5*2"), 30.0);
    // Not a Counter32: a decrease stays a decrease (read as operator 0 - 200).
    EXPECT_DOUBLE_EQ(CPolling::EvalDeltaExpression(prev, cur, "ifSpeed.1"), -200.0);
}

} // namespace
