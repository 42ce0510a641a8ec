# Pollings: expressions, judgement of results, value logs and EXEC commands.
if(TARGET manager_model)
  orvale_add_test(PollingExprTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/PollingExprTest.cpp
                  LIBS manager_model)
  orvale_add_test(PollingJudgeTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/PollingJudgeTest.cpp
                  LIBS manager_model)
  orvale_add_test(PollingLogTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/PollingLogTest.cpp
                  LIBS manager_model)
  orvale_add_test(PollingExecTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/PollingExecTest.cpp
                  LIBS manager_model TIMEOUT 120)
endif()
if(TARGET manager_model AND TARGET common)
  orvale_add_test(PollingAgentTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/PollingAgentTest.cpp
                  LIBS manager_model common TIMEOUT 120)
endif()
if(TARGET PollingAgentTest AND TARGET program_folder)
  add_dependencies(PollingAgentTest program_folder) # loads the MIB modules of the program folder
endif()
