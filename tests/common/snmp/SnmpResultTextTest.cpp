// The result-text format and its accessors, and the texts of engine IDs.
#include "tests/common/snmp/SnmpTestEnv.h"

#include "common/snmp/MibTree.h"
#include "common/snmp/SnmpLibrary.h"
#include "common/snmp/SnmpResultText.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <gtest/gtest.h>

// Fixes the text form in which SNMP results are passed around, and what its readers get out of it.
// A printed line "name = TYPE: value" is cut down by FormatVarbind to "name=TYPE: value"; such
// lines, each ended by LF, form the result text that the value and index accessors search. Trap
// lines, with tabs between variables, go through the same value accessors. The last test starts
// the library, because it resolves names and prints octet strings through the MIB tree; the tests
// before it work on literals.
TEST(SnmpResultText, ShortNamesAndResultLines) {
    struct Case {
        const char* in;
        const char* out;
    } names[] = {
        {"iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0", "sysDescr.0"},
        {"system.sysDescr", "system.sysDescr"},
        {"ifDescr.3", "ifDescr.3"},
        {"IF-MIB::ifDescr.3 = STRING: eth0", "ifDescr.3"},
        {"nsExtendOutput1Line.\"big\"", "nsExtendOutput1Line.\"big\""},
        {"  sysUpTime.0  ", "sysUpTime.0"},
    };
    // A full path from iso is cut to the object and its instance, but "system.sysDescr" stays
    // whole, so the rule is not simply to keep the last part. A quoted index survives with its
    // quotes.
    for (const auto& c : names)
        EXPECT_EQ(GetShortName(c.in), c.out) << c.in;

    // CR and LF each become one blank, hence two blanks here; a raw line end would split the
    // variable over two result lines.
    EXPECT_EQ(FormatVarbind("sysDescr.0 = STRING: \"Linux\r\nbox\"", false),
              "sysDescr.0=STRING: \"Linux  box\"");
    // With true, the type label and the module prefix both go, leaving the bare value.
    EXPECT_EQ(FormatVarbind("sysObjectID.0 = OID: NET-SNMP-TC::linux", true),
              "sysObjectID.0=linux");
    // A name that starts with a number gets the prefix "mib_2.".
    EXPECT_EQ(FormatVarbind("1.3.6.1.9 = INTEGER: 1", false), "mib_2.1.3.6.1.9=INTEGER: 1");
    // Without an equals sign there is no variable, and the answer is empty instead of a partial
    // line.
    EXPECT_EQ(FormatVarbind("no equals here", false), "");
    EXPECT_EQ(FormatVarbind("", false), "");
}

TEST(SnmpResultText, ValueAccessors) {
    const std::string result = "sysUpTime.0=Timeticks: (123) 0:00:01.23\n"
                               "sysDescr.0=STRING: \"a  quoted  text\" rest\n"
                               "ifInOctets.2=Counter32: 4294967295\n"
                               "ifOperStatus.1=INTEGER: up(1)\n"
                               "ifType.5=INTEGER: 6\n"
                               "ifDescr.1=STRING: lo\n"
                               "ifDescr.2=STRING: eth0\n";
    const std::string trap = "10.0.0.1\t  sysUpTime.0 = Timeticks: (500) 0:00:05.00\t  "
                             "snmpTrapOID.0 = OID: coldStart";
    // The type label is not part of the value text; the integer accessor then takes the number
    // inside the parentheses, here 123.
    EXPECT_EQ(GetValueText(result, "sysUpTime.0"), "(123) 0:00:01.23");
    EXPECT_EQ(GetValueInt(result, "sysUpTime.0"), 123);
    EXPECT_EQ(GetValueInt(trap, "sysUpTime.0"), 500);
    EXPECT_EQ(GetValueText(trap, "snmpTrapOID.0"), "coldStart");
    // For a quoted value the text between the quotes counts: inner double blanks stay, and " rest"
    // after the closing quote is lost.
    EXPECT_EQ(GetValueText(result, "sysDescr.0"), "a  quoted  text");
    EXPECT_EQ(GetValueInt(result, "ifInOctets.2"), -1); // the same 32-bit pattern
    // Counters above 2147483647 come back negative, so a caller has to cast to uint32_t to recover
    // them.
    EXPECT_EQ(static_cast<uint32_t>(GetValueInt(result, "ifInOctets.2")), 4294967295u);
    EXPECT_EQ(GetValueInt(result, "ifOperStatus.1"), 1);
    // A missing variable reads as 0, just like a real zero; the text accessor returns an empty
    // string for it.
    EXPECT_EQ(GetValueInt(result, "missing.0"), 0);
    EXPECT_EQ(GetValueText(result, "missing.0"), "");
    EXPECT_DOUBLE_EQ(GetValueDouble(result, "sysUpTime.0"), 123.0);

    // sysUpTime.0 falls back to sysUpTimeInstance, not the other way round.
    const std::string instance = "sysUpTimeInstance=Timeticks: (77) 0:00:00.77\n";
    EXPECT_EQ(GetValueInt(instance, "sysUpTime.0"), 77);
    EXPECT_EQ(GetValueText("sysUpTime.0=Timeticks: (1) 0:00:00.01\n", "sysUpTimeInstance"), "");

    struct IntCase {
        const char* in;
        int out;
    } ints[] = {
        {"up(1)", 1}, {"(12345) 0:02:03.45", 12345}, {"-17", -17},     {"+5", 5}, {"abc", 0},
        {"", 0},      {"2147483648", INT32_MIN},     {"4294967297", 1}};
    // Large numbers wrap to their low 32 bits and are not clamped: 4294967297 is 2^32 + 1 and
    // gives 1, and 2147483648 gives INT32_MIN. Text without a number gives 0.
    for (const auto& c : ints)
        EXPECT_EQ(ParseIntValue(c.in), c.out) << c.in;
    EXPECT_DOUBLE_EQ(ParseDoubleValue("  3.25 units"), 3.25);
    EXPECT_DOUBLE_EQ(ParseDoubleValue("(42) 0:00:00.42"), 42.0);
    EXPECT_DOUBLE_EQ(ParseDoubleValue("x"), 0.0);

    std::vector<std::string> index;
    // Blanks around the name are ignored. The return value is the number of indexes found, and
    // they keep the order of the lines.
    EXPECT_EQ(GetIndexList(result, " ifDescr ", index), 2);
    EXPECT_EQ(index, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(GetIndexList(result, "", index), 0);
    // No name is passed, so the search covers the values of all variables and returns the index of
    // the match, here from ifType.5.
    EXPECT_EQ(FindIndexByValue(result, "6"), "5");
    EXPECT_EQ(FindIndexByValue(result, "99"), "");
    EXPECT_EQ(FindIndexByValue("ifType.7=INTEGER: 6", "6"), ""); // a last line without LF
}

TEST(SnmpResultText, MibTypeNames) {
    // The leading blank in the text for 21 is part of the expected name. Types 0 and 27 give the
    // same "TREE" as 23.
    const std::map<int, std::string> names = {
        {1, "OBJECT IDENTIFIER"},
        {2, "OCTET STRING"},
        {6, "Counter32"},
        {8, "TimeTicks"},
        {16, "Integer32"},
        {21, " NOTIFICATION-TYPE"},
        {23, "TREE"},
        {0, "TREE"},
        {27, "TREE"},
    };
    for (const auto& [type, name] : names)
        EXPECT_EQ(GetMibTypeName(type), name) << type;
}

// When the top bit of the first byte is set, the rest of the first four bytes is the enterprise
// number and the fifth byte the format: 80 00 1F 88 gives 0x1F88 = 8072, and format 3 reads the
// next six bytes as a MAC address. With the bit clear, the bytes after the number are shown as
// "Old".
TEST(SnmpResultText, EngineIdTexts) {
    struct Case {
        std::vector<unsigned char> id;
        bool details;
        const char* text;
    } cases[] = {
        {{0x80, 0, 0, 9, 1, 10, 0, 0, 1}, true, "0x80000009010A000001 (EID:9 IPv4:10.0.0.1)"},
        {{0x80, 0, 0, 9, 1, 10, 0, 0, 1}, false, "0x80000009010A000001"},
        {{0x80, 0, 0x1F, 0x88, 3, 0, 0x0C, 0x29, 1, 2, 3},
         true,
         "0x80001F8803000C29010203 (EID:8072 MAC:000C29010203)"},
        {{0x80, 0, 0, 9, 4, 'a', 'b'}, true, "0x80000009046162 (EID:9 SRING:ab)"},
        {{0x80, 0, 0, 9, 0x80, 0xAB}, true, "0x8000000980AB (EID:9 Type(128):AB)"},
        {{0x80, 0, 0, 9, 1, 10, 0, 0}, true, "0x80000009010A0000 (EID:9 Type(1):0A0000)"},
        {{0, 0, 0, 9, 0xDE, 0xAD}, true, "0x00000009DEAD (EID=9 Old:DEAD)"},
        {{0x80, 0, 0, 9}, true, "なし"},
        {{}, true, "なし"},
    };
    // A format whose data has the wrong length, such as type 1 with three bytes, falls back to
    // "Type(n)" and hex. An ID of four bytes or none has no data to show and gives "なし".
    for (const auto& c : cases)
        EXPECT_EQ(EngineIdToText(c.id.data(), c.id.size(), c.details), c.text) << c.text;
}

TEST(SnmpResultText, NamesAndOctetStringsThroughTheMib) {
    snmptest::StartLibrary();
    // Checked first, since the look-ups below depend on the standard modules.
    EXPECT_EQ(StandardModulesMissingText(), "") << "the program folder has them";
    // Tabs and blanks both separate names, and the unknown one comes back with its instance.
    EXPECT_EQ(FirstUnknownName("sysDescr.0\tnoSuchObjectAnywhere.0 ifIndex.1"),
              "noSuchObjectAnywhere.0");
    EXPECT_EQ(FirstUnknownName(" sysDescr.0\tifIndex.1 "), "");
    EXPECT_EQ(GetNumericOid("sysDescr.0"), "1.3.6.1.2.1.1.1.0");
    EXPECT_EQ(GetNumericOid("IF-MIB::ifDescr"), "1.3.6.1.2.1.2.2.1.2");
    EXPECT_EQ(GetNumericOid("noSuchObjectAnywhere"), "UnknowOID");
    // Parts compare as numbers: 2 comes before 10, where a text comparison would put "10" first. A
    // shorter OID comes before its own children.
    EXPECT_EQ(CompareOid("ifDescr.2", "ifDescr.10"), -1);
    EXPECT_EQ(CompareOid("ifDescr", "ifDescr.1"), -1);
    EXPECT_EQ(CompareOid("sysDescr.0", ".1.3.6.1.2.1.1.1.0"), 0);
    EXPECT_EQ(CompareOid("ifType", "ifDescr"), 1);
    // A name that cannot be parsed sorts before a valid one, whichever side it is on.
    EXPECT_EQ(CompareOid("bad..name", "sysDescr"), -1);
    EXPECT_EQ(CompareOid("sysDescr", "bad..name"), 1);

    // Variables as the library hands them over, printed by the library itself.
    auto fix = [](const char* name, const std::string& bytes) {
        oid o[MAX_OID_LEN];
        // Goes in as the capacity of o and comes back as the number of parts parsed.
        size_t len = MAX_OID_LEN;
        EXPECT_TRUE(snmp_parse_oid(name, o, &len)) << name;
        netsnmp_variable_list* vars = nullptr;
        snmp_varlist_add_variable(&vars, o, len, ASN_OCTET_STR, bytes.data(), bytes.size());
        char buf[2048];
        snprint_variable(buf, sizeof(buf), vars->name, vars->name_length, vars);
        // FixOctetString gets the variable as well as the printed line, because the raw bytes are
        // needed to decide between text and hex; vars must therefore be freed after this call.
        std::string line = FormatVarbind(FixOctetString(vars, buf), false);
        snmp_free_varbind(vars);
        return line;
    };
    // The explicit length is needed because the address holds zero bytes, at which a plain literal
    // would end.
    EXPECT_EQ(fix("ipAddressAddr.1.4.10.0.0.1", std::string("\x0A\x00\x00\x01", 4)),
              "ipAddressAddr.1.4.10.0.0.1=InetAddressIPv4: 10.0.0.1");
    EXPECT_EQ(
        fix("ipAddressAddr.2.16.1", std::string("\xFE\x80\0\0\0\0\0\0\0\0\0\0\0\0\0\x01", 16)),
        "ipAddressAddr.2.16.1=InetAddressIPv6: fe80:0000:0000:0000:0000:0000:0000:0001");
    // DisplayString: UTF-8, Shift-JIS and EUC-JP text all end as UTF-8.
    EXPECT_EQ(fix("sysLocation.0", "監視室"), "sysLocation.0=STRING: 監視室");
    EXPECT_EQ(fix("sysLocation.0", "\x8A\xC4\x8E\x8B"), "sysLocation.0=STRING: 監視");
    // The same two characters as in the line above, in another encoding. Nothing in the variable
    // names the encoding, so it has to be worked out from the bytes.
    EXPECT_EQ(fix("sysLocation.0", "\xB4\xC6\xBB\xEB"), "sysLocation.0=STRING: 監視");
    // An RMON owner is text too, though its convention has no display hint.
    EXPECT_EQ(fix("etherStatsOwner.1", "\x89\x5E\x97\x70 \x83\x49\x81\x5B\x83\x69\x81\x5B"),
              "etherStatsOwner.1=STRING: 運用 オーナー");
    // A binary textual convention stays hex; so do bytes that are no text.
    std::string mac = fix("ifPhysAddress.1", std::string("\x8A\xC4\x8E\x8B\x00\x01", 6));
    // The exact value is left open; just the name and the absence of decoded text are checked. The
    // first four bytes are the ones that gave 監視 above, so it is the object's convention that
    // keeps them from being read as text.
    EXPECT_EQ(mac.rfind("ifPhysAddress.1=", 0), 0u) << mac;
    EXPECT_EQ(mac.find("監"), std::string::npos) << mac;
    EXPECT_EQ(fix(".1.3.6.1.4.1.99999.1", "\xFF\xFE\x01"),
              "enterprises.99999.1=Hex-STRING: FF FE 01");
    // No module describes this object, so the bytes alone decide. A zero byte at the end does not
    // make the value binary; it is dropped from the text.
    EXPECT_EQ(fix(".1.3.6.1.4.1.99999.1", std::string("\x8A\xC4\x00", 3)),
              "enterprises.99999.1=STRING: 監");
}
