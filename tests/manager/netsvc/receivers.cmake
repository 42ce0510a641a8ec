# Syslog receiver and DHCP monitor.
add_library(netsvc_receiver_support STATIC ${CMAKE_CURRENT_LIST_DIR}/ReceiverTestUtil.cpp)
target_include_directories(netsvc_receiver_support PUBLIC ${CMAKE_SOURCE_DIR})

orvale_add_test(netsvc_syslogd_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SyslogdTest.cpp
  LIBS manager_netsvc netsvc_probe_support netsvc_receiver_support TIMEOUT 120)

orvale_add_test(netsvc_dhcp_decode_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DhcpDecodeTest.cpp
  LIBS manager_netsvc TIMEOUT 120)

orvale_add_test(netsvc_dhcp_monitor_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DhcpMonitorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DhcpNamespaceTest.cpp
  LIBS manager_netsvc netsvc_probe_support netsvc_receiver_support TIMEOUT 180)
