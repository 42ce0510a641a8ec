# Notification rules, rule texts, trap processing, syslog and DHCP observations.
if(TARGET manager_model)
  orvale_add_test(RuleTextTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/RuleTextTest.cpp
                  LIBS manager_model)
  orvale_add_test(RuleNotifyTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/RuleNotifyTest.cpp
                  LIBS manager_model TIMEOUT 120)
  orvale_add_test(SyslogDhcpTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/SyslogDhcpTest.cpp
                  LIBS manager_model)
endif()
if(TARGET manager_model AND TARGET common)
  orvale_add_test(TrapProcessTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/TrapProcessTest.cpp
                  LIBS manager_model common TIMEOUT 180)
  if(TARGET program_folder)
    add_dependencies(TrapProcessTest program_folder)
  endif()
endif()
if(TARGET manager_model)
  orvale_add_test(IntakeBoundsTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/IntakeBoundsTest.cpp
                  LIBS manager_model TIMEOUT 120)
endif()
