// The MIB browser's clipboard text and dump forms, byte for byte, and the XML writer.
#include "manager/mibtools/logic/MibBrowserDump.h"
#include "common/charset/Charset.h"
#include "manager/mibtools/logic/CXmlTextWriter.h"

#include <gtest/gtest.h>

namespace {

// The shared fixture holds the column titles first, then one vector per row. The sysDescr.0 value
// has a quote, angle brackets, an ampersand and two-byte characters, so each form has something to
// escape or convert.
tagMibResultTable NameValue() {
    return {{"ｵﾌﾞｼﾞｪｸﾄ名", "値          "},
            {{"sysDescr.0", "a\"b <x> & 日本"}, {"sysUpTime.0", "12345"}}};
}

} // namespace

TEST(MibBrowserDump, CopyTextEndsEveryLineInLineFeedAndAddsAnEmptyLine) {
    // Cells are joined by tabs and nothing is quoted or escaped, so the inner quote of sysDescr.0
    // comes through unchanged.
    EXPECT_EQ(mibdump::MakeCopyText(NameValue()), "ｵﾌﾞｼﾞｪｸﾄ名\t値          \n"
                                                  "sysDescr.0\ta\"b <x> & 日本\n"
                                                  "sysUpTime.0\t12345\n"
                                                  "\n");
}

TEST(MibBrowserDump, TextAndCsvFormsInCp932) {
    // MakeTextDump returns UTF-8, and the test converts it itself. In CP932 a half-width katakana
    // takes one byte and a kanji two, so the first title becomes eight single bytes plus 96 BC.
    const std::string text = charset::Utf8ToCp932(mibdump::MakeTextDump(NameValue()));
    EXPECT_EQ(text, "\xB5\xCC\xDE\xBC\xDE\xAA\xB8\xC4\x96\xBC\t\x92\x6C          \r\n"
                    "sysDescr.0\ta\"b <x> & \x93\xFA\x96\x7B\r\n"
                    "sysUpTime.0\t12345\r\n");
    // Every cell quoted, an inner quote doubled, so each line keeps its number of cells.
    EXPECT_EQ(mibdump::MakeCsvDump(NameValue()), "\"ｵﾌﾞｼﾞｪｸﾄ名\",\"値          \"\r\n"
                                                 "\"sysDescr.0\",\"a\"\"b <x> & 日本\"\r\n"
                                                 "\"sysUpTime.0\",\"12345\"\r\n");
    // A comma or line feed inside a cell stays as it is between the quotes. Only the row end is CR
    // LF.
    EXPECT_EQ(mibdump::MakeCsvDump({{"a,b"}, {{"x\ny"}}}), "\"a,b\"\r\n\"x\ny\"\r\n");
}

TEST(MibBrowserDump, XmlOfANameValueList) {
    // With the last argument false, column 0 becomes ObjectName and column 1 ObjectValue, whatever
    // the titles say. The string is still UTF-8 here although its header names Shift_JIS.
    const std::string xml =
        mibdump::MakeXmlDump(NameValue(), "192.168.1.1:1161", "Mon Dec 21 10:00:00 2026", false);
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\" ?>\r\n"
                   "<MibDumpList>\r\n"
                   "<AgentIP>192.168.1.1:1161</AgentIP>\r\n"
                   "<TimeStamp>Mon Dec 21 10:00:00 2026</TimeStamp>\r\n"
                   "<MibObject>\r\n"
                   "<ObjectName>sysDescr.0</ObjectName>\r\n"
                   "<ObjectValue>a&quot;b &lt;x&gt; &amp; 日本</ObjectValue>\r\n"
                   "</MibObject>\r\n"
                   "<MibObject>\r\n"
                   "<ObjectName>sysUpTime.0</ObjectName>\r\n"
                   "<ObjectValue>12345</ObjectValue>\r\n"
                   "</MibObject>\r\n"
                   "</MibDumpList>\r\n");
    // Extra columns of a name/value list are not written.
    const std::string three =
        mibdump::MakeXmlDump({{"a", "b", "c"}, {{"n.0", "v", "extra"}}}, "h", "", false);
    EXPECT_EQ(three.find("extra"), std::string::npos);
    // An empty time stamp still writes its element, so the head of the document keeps its shape.
    EXPECT_NE(three.find("<TimeStamp></TimeStamp>\r\n"), std::string::npos);
}

TEST(MibBrowserDump, XmlOfATableUsesTheColumnTitles) {
    const tagMibResultTable table{{"Index", "ifIndex", "ifDescr"},
                                  {{"1", "1", "lo"}, {"2", "2", "eth0"}}};
    // With the last argument true, each title names the element around its cell, in column order.
    const std::string xml = mibdump::MakeXmlDump(table, "h", "t", true);
    EXPECT_NE(xml.find("<MibObject>\r\n<Index>2</Index>\r\n<ifIndex>2</ifIndex>\r\n"
                       "<ifDescr>eth0</ifDescr>\r\n</MibObject>\r\n"),
              std::string::npos);
    // A table request stopped early leaves the name/value titles, which name no element.
    const std::string stopped = mibdump::MakeXmlDump(NameValue(), "h", "t", true);
    EXPECT_NE(stopped.find("<ObjectName>sysDescr.0</ObjectName>"), std::string::npos);
    EXPECT_EQ(stopped.find("<ｵﾌﾞｼﾞｪｸﾄ名>"), std::string::npos);
}

TEST(MibBrowserDump, FormByExtension) {
    const tagMibResultTable t{{"a"}, {{"b"}}};
    struct {
        const char* path;
        std::string expected;
    } cases[] = {
        {"/x/d.txt", "a\r\nb\r\n"},
        {"/x/d.CSV", "\"a\"\r\n\"b\"\r\n"},
        {"/x/d.Xml", mibdump::MakeXmlDump(t, "h", "t", false)},
        {"/x/d.log", ""},
        {"/x.y/noext", ""},
    };
    // The extension is compared without regard to case, and an unknown one gives an empty string.
    // In "/x.y/noext" the dot belongs to the directory and does not count as an extension.
    for (const auto& c : cases)
        EXPECT_EQ(mibdump::MakeDumpForPath(c.path, t, "h", "t", false), c.expected) << c.path;
}

TEST(MibBrowserDump, DefaultFileName) {
    // Dots in the address turn into underscores while a port's colon stays. An empty directory
    // gives a bare name without a leading slash.
    EXPECT_EQ(mibdump::DefaultDumpName("/home/u/Documents", "192.168.1.1", 1700000000u),
              "/home/u/Documents/dump192_168_1_1-1700000000.txt");
    EXPECT_EQ(mibdump::DefaultDumpName("", "192.168.1.1:1161", 5u), "dump192_168_1_1:1161-5.txt");
    // The text depends on the local time zone, so only its presence is checked.
    EXPECT_FALSE(mibdump::LocalTimeStamp(0).empty());
}

TEST(XmlTextWriter, NestsElementsAndClosesOpenOnes) {
    CXmlTextWriter xml;
    xml.SetDoc("<?xml version=\"1.0\"?>");
    // There is no element to enter yet, and the top level has no parent to return to, so both
    // calls report false.
    EXPECT_FALSE(xml.IntoElem());
    EXPECT_FALSE(xml.OutOfElem());
    xml.AddElem("a");
    ASSERT_TRUE(xml.IntoElem());
    xml.AddElem("b", "1 < 2");
    xml.AddElem("c");
    ASSERT_TRUE(xml.IntoElem());
    // IntoElem enters the element added last, so d lands inside c. Its carriage return is written
    // as a character reference because an XML parser would turn a raw one into a line feed.
    xml.AddElem("d", "'\r");
    EXPECT_EQ(xml.GetDoc(), "<?xml version=\"1.0\"?>\r\n<a>\r\n<b>1 &lt; 2</b>\r\n<c>\r\n"
                            "<d>&apos;&#13;</d>\r\n</c>\r\n</a>\r\n");
    // Setting a new document also drops the elements and the nesting left from before.
    xml.SetDoc("");
    EXPECT_EQ(xml.GetDoc(), "");
}
