# Mail client, neighbour table and vendor list, wake-up packet and update check.
add_library(netsvc_service_support STATIC ${CMAKE_CURRENT_LIST_DIR}/ServiceTestUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StubResolver.cpp)
target_include_directories(netsvc_service_support PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(netsvc_service_support PUBLIC Qt6::Core manager_netsvc orvale_test_support)

orvale_add_test(netsvc_mail_coding_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MailCodingTest.cpp
  LIBS manager_netsvc TIMEOUT 60)

orvale_add_test(netsvc_smtp_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SmtpClientTest.cpp
  LIBS manager_netsvc netsvc_service_support TIMEOUT 120)

orvale_add_test(netsvc_arp_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ArpTableTest.cpp
  LIBS manager_netsvc platform TIMEOUT 60)

orvale_add_test(netsvc_wol_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WolSockTest.cpp
  LIBS manager_netsvc TIMEOUT 60)

orvale_add_test(netsvc_update_check_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UpdateCheckTest.cpp
  LIBS manager_netsvc netsvc_service_support TIMEOUT 120)
