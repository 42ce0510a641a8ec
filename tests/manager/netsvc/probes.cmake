# Echo engine, TCP connect check (with the namespace lab), command runner and command lines.
add_library(netsvc_probe_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ProbeTestUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NetnsLab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PingLab.cpp)
target_include_directories(netsvc_probe_support PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(netsvc_probe_support PUBLIC orvale_test_support Qt6::Core)

# Runs the echo engine in a process of its own (as another user).
add_executable(netsvc_ping_probe ${CMAKE_CURRENT_LIST_DIR}/PingProbeMain.cpp)
target_link_libraries(netsvc_ping_probe PRIVATE manager_netsvc)

orvale_add_test(netsvc_ping_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PingLoopbackTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PingNamespaceTest.cpp
  LIBS manager_netsvc netsvc_probe_support TIMEOUT 120)
target_compile_definitions(netsvc_ping_test PRIVATE
  NETSVC_PING_PROBE="$<TARGET_FILE:netsvc_ping_probe>")
add_dependencies(netsvc_ping_test netsvc_ping_probe)

orvale_add_test(netsvc_tcp_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TcpCheckTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/NetnsLabTest.cpp
  LIBS manager_netsvc netsvc_probe_support netsvc_service_support TIMEOUT 120)

orvale_add_test(netsvc_exec_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExecTest.cpp
  LIBS manager_netsvc TIMEOUT 120)

orvale_add_test(platform_command_line_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommandLineTest.cpp
  LIBS platform TIMEOUT 60)
