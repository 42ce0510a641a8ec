# The monitoring engine: tick, scheduler, map state, alarm, business hours and the headless run.
if(TARGET manager_model AND TARGET common)
  orvale_add_test(EngineTickTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineTickTest.cpp
                  LIBS manager_model common TIMEOUT 120)
  if(TARGET program_folder)
    add_dependencies(EngineTickTest program_folder)
  endif()
endif()
if(TARGET manager_model)
  orvale_add_test(EngineMapStateTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineMapStateTest.cpp
                  LIBS manager_model)
endif()
if(TARGET manager_model)
  orvale_add_test(BusinessHoursTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/BusinessHoursTest.cpp
                  LIBS manager_model)
endif()
if(TARGET manager_model AND TARGET common)
  orvale_add_test(EngineHeadlessTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineHeadlessTest.cpp
                  LIBS manager_model common TIMEOUT 300)
  if(TARGET program_folder)
    add_dependencies(EngineHeadlessTest program_folder)
  endif()
endif()
if(TARGET manager_model AND TARGET common)
  orvale_add_test(EngineAgentTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineAgentTest.cpp
                  LIBS manager_model common TIMEOUT 120)
  if(TARGET program_folder)
    add_dependencies(EngineAgentTest program_folder)
  endif()
endif()
if(TARGET manager_model AND TARGET orvale_map_driver)
  orvale_add_test(EngineDriverTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineDriverTest.cpp
                  LIBS manager_model TIMEOUT 120)
  target_compile_definitions(EngineDriverTest PRIVATE
    ORVALE_MAP_DRIVER="$<TARGET_FILE:orvale_map_driver>")
  add_dependencies(EngineDriverTest orvale_map_driver)
  if(TARGET program_folder)
    add_dependencies(EngineDriverTest program_folder)
  endif()
endif()
if(TARGET manager_model AND TARGET common)
  orvale_add_test(EngineScheduleTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineScheduleTest.cpp
                  LIBS manager_model common TIMEOUT 300)
  if(TARGET program_folder)
    add_dependencies(EngineScheduleTest program_folder)
  endif()
endif()
