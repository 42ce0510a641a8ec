/*
 * Checks how the text of an SNMP answer, one line per object, becomes columns and rows, and how
 * these turn back into text. The second argument of FromResult picks the layout: one row per index
 * with a column per object, or one name and value pair per row. ValuesText and CopyText then give
 * two texts of the same cells.
 */
#include "mibtable/ZankoTable.h"

#include <gtest/gtest.h>

namespace {
using Rows = std::vector<std::vector<std::string>>;
using Cols = std::vector<std::string>;
} // namespace

TEST(ZankoTable, TableAssembly) {
    struct Case {
        const char* name;
        const char* result;
        Cols columns;
        Rows rows;
    };
    // Columns are fixed by the first index and rows by the first column, so ifDescr.2 finds no
    // column when index 1 had only ifIndex, and ifDescr.9 finds no row. A name is cut at its first
    // dot: ipAdEntAddr.10.0.0.1 is column ipAdEntAddr at index 10.0.0.1.
    const Case cases[] = {
        {"one row per index, columns in the order of the first index",
         "ifIndex.1=INTEGER: 1\nifDescr.1=STRING: lo\nifOperStatus.1=INTEGER: up(1)\n"
         "ifIndex.2=INTEGER: 2\nifDescr.2=STRING: \"eth 0\"\nifOperStatus.2=INTEGER: down(2)\n",
         {"ifIndex", "ifDescr", "ifOperStatus"},
         {{"1", "lo", "up(1)"}, {"2", "eth 0", "down(2)"}}},
        {"an object only at later indexes gets no column",
         "ifIndex.1=INTEGER: 1\nifIndex.2=INTEGER: 2\nifDescr.2=STRING: b\n",
         {"ifIndex"},
         {{"1"}, {"2"}}},
        {"a line of an index the first column did not create is dropped",
         "ifIndex.1=INTEGER: 1\nifDescr.1=STRING: a\nifDescr.9=STRING: z\n",
         {"ifIndex", "ifDescr"},
         {{"1", "a"}}},
        {"names without an index are skipped; module prefixes go",
         "sysUpTimeInstance=Timeticks: (5) 0:00:00.05\nIF-MIB::ifIndex.3=INTEGER: 3\n",
         {"ifIndex"},
         {{"3"}}},
        {"compound index",
         "ipAdEntAddr.10.0.0.1=IpAddress: 10.0.0.1\nipAdEntIfIndex.10.0.0.1=INTEGER: 2\n",
         {"ipAdEntAddr", "ipAdEntIfIndex"},
         {{"10.0.0.1", "2"}}},
        {"empty result", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZankoTable t = CZankoTable::FromResult(c.result, true);
        EXPECT_EQ(t.m_columns, c.columns);
        EXPECT_EQ(t.m_rows, c.rows);
        EXPECT_EQ(t.NamesText(), "");
    }
}

TEST(ZankoTable, NormalRowsAndTexts) {
    CZankoTable t = CZankoTable::FromResult(
        "sysContact.0=STRING: \nsysName.0=STRING: host\n=junk\nsysServices.0=INTEGER: 72\n", false);
    // The blanks behind the second heading belong to it, and CopyText carries them along.
    EXPECT_EQ(t.m_columns, (Cols{"ｵﾌﾞｼﾞｪｸﾄ名", "値          "}));
    EXPECT_EQ(t.m_rows,
              (Rows{{"sysContact.0", ""}, {"sysName.0", "host"}, {"sysServices.0", "72"}}));
    EXPECT_EQ(t.NamesText(), "sysContact.0\tsysName.0\tsysServices.0");
    // The empty first value keeps its place.
    EXPECT_EQ(t.ValuesText(), "\thost\t72");
}

TEST(ZankoTable, TableTextAndCopyText) {
    struct Case {
        const char* name;
        const char* result;
        bool table;
        const char* values;
        const char* copy;
    };
    // In table layout ValuesText ends rows with CR LF; CopyText uses LF and adds one more at the
    // end. The missing ifDescr.2 leaves an empty cell, seen as two tabs in a row, so later cells
    // stay under their headings. Without columns CopyText still writes an empty heading line,
    // hence two breaks.
    const Case cases[] = {
        {"three columns, three cells a row",
         "ifIndex.1=INTEGER: 1\nifDescr.1=STRING: lo\nifType.1=INTEGER: softwareLoopback(24)\n"
         "ifIndex.2=INTEGER: 2\nifType.2=INTEGER: ethernetCsmacd(6)\n",
         true,
         "ifIndex\tifDescr\tifType\r\n1\tlo\tsoftwareLoopback(24)\r\n2\t\tethernetCsmacd(6)\r\n",
         "ifIndex\tifDescr\tifType\n1\tlo\tsoftwareLoopback(24)\n2\t\tethernetCsmacd(6)\n\n"},
        {"normal layout", "sysName.0=STRING: a\nsysLocation.0=STRING: b c\n", false, "a\tb c",
         "ｵﾌﾞｼﾞｪｸﾄ名\t値          \nsysName.0\ta\nsysLocation.0\tb c\n\n"},
        {"an empty table has no table text", "", true, "", "\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZankoTable t = CZankoTable::FromResult(c.result, c.table);
        EXPECT_EQ(t.ValuesText(), c.values);
        EXPECT_EQ(t.CopyText(), c.copy);
    }
}
