# The MIB table viewer: its core without a network, the polling step against a real snmpd, the
# program run as a whole, and its window offscreen.
orvale_add_test(zanko_core_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZankoSettingFileTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ZankoTableTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ZankoDumpTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ZankoSetupValuesTest.cpp
  LIBS zanko_core)

orvale_add_test(zanko_agent_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZankoAgentTest.cpp
  LIBS zanko_core
  TIMEOUT 240)
add_dependencies(zanko_agent_test program_folder)

orvale_add_test(zanko_program_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZankoProgramTest.cpp
  LIBS zanko_core
  GUI
  TIMEOUT 240)
add_dependencies(zanko_program_test ZANKO)

orvale_add_test(zanko_gui_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZankoWindowTest.cpp
  LIBS zanko_gui
  GUI
  TIMEOUT 240)
add_dependencies(zanko_gui_test program_folder)
