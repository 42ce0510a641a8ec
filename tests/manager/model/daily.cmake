# Echo results, node finder and address watching; the mail queue; the daily jobs.
if(TARGET manager_model AND TARGET manager_netsvc)
  orvale_add_test(EchoFinderTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/EchoFinderTest.cpp
                  LIBS manager_model netsvc_service_support TIMEOUT 120)
  orvale_add_test(MailQueueTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/MailQueueTest.cpp
                  LIBS manager_model netsvc_service_support TIMEOUT 120)
  orvale_add_test(DailyJobsTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/DailyJobsTest.cpp
                  LIBS manager_model netsvc_service_support TIMEOUT 120)
endif()
if(TARGET manager_model AND TARGET common)
  orvale_add_test(EchoAddressMapTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/EchoAddressMapTest.cpp
                  LIBS manager_model common TIMEOUT 120)
  if(TARGET program_folder)
    add_dependencies(EchoAddressMapTest program_folder)
  endif()
endif()
