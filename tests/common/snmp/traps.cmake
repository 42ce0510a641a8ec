# The trap and inform listener against real senders, and the packet decoder of trap dumps.
orvale_add_test(snmp_trap_listener_tests SOURCES CSnmpTrapListenerTest.cpp LIBS common netsnmp
                TIMEOUT 300)
orvale_add_test(snmp_packet_decoder_tests SOURCES CPacketDecoderTest.cpp LIBS common)
