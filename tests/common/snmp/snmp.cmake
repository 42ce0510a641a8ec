# The SNMP core: request channel against the real snmpd, result text, MIB tree, SNMPv3 users.
orvale_add_test(snmp_request_tests SOURCES CSnmpApiTest.cpp LIBS common TIMEOUT 300)
orvale_add_test(snmp_result_text_tests SOURCES SnmpResultTextTest.cpp LIBS common netsnmp)
orvale_add_test(snmp_mib_tests SOURCES MibTreeTest.cpp LIBS common netsnmp)
orvale_add_test(snmp_usm_tests SOURCES UsmUserTest.cpp LIBS common netsnmp)
orvale_add_test(snmp_standard_modules_tests SOURCES StandardModulesTest.cpp LIBS common)
