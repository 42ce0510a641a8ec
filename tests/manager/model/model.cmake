# The map model: state machine, map objects, the map file, object operations, the event log,
# the window-layout file and the document's lifecycle.
if(TARGET manager_model)
  orvale_add_test(VIRELStateTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/VIRELStateTest.cpp
                  LIBS manager_model)
  orvale_add_test(NodeNetworkTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/NodeNetworkTest.cpp
                  LIBS manager_model)
  orvale_add_test(MapFileTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/MapFileTest.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/DocCompare.cpp LIBS manager_model)
  orvale_add_test(MapObjectOpsTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/MapObjectOpsTest.cpp
                  LIBS manager_model)
  orvale_add_test(EventLogTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/EventLogTest.cpp
                  LIBS manager_model)
  orvale_add_test(MapDocumentTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/MapDocumentTest.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/DocCompare.cpp LIBS manager_model)
  if(TARGET orvale_map_driver)
    orvale_add_test(MapDriverTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/MapDriverTest.cpp
                    ${CMAKE_CURRENT_LIST_DIR}/DocCompare.cpp LIBS manager_model)
    target_compile_definitions(MapDriverTest PRIVATE
      ORVALE_MAP_DRIVER="$<TARGET_FILE:orvale_map_driver>")
    add_dependencies(MapDriverTest orvale_map_driver)
  endif()
endif()
