# Lays out build/ORVALE: the programs, the shipped files of dist/ and the MIB modules.
set(ORVALE_PROGRAM_SUBDIRS config log Mibs MibDescr ICON bitmap wav panel Traffic dump Tmp zanko)

# Net-SNMP's own MIB folders on this machine (with the standard modules of
# snmp-mibs-downloader where it is installed), the folders the user names, then the modules
# beside the checkout that the tests use.
set(ORVALE_MIB_DIRS "" CACHE STRING
    "Folders of MIB modules (separated by ';' or ':') copied into the program folder's Mibs/")
execute_process(COMMAND ${NETSNMP_CONFIG} --default-mibdirs OUTPUT_VARIABLE _mibdirs
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
string(REPLACE ":" ";" _mibdirs "${_mibdirs}")
string(REPLACE ":" ";" _userdirs "${ORVALE_MIB_DIRS}")
foreach(d ${_userdirs})
  if(NOT IS_DIRECTORY ${d})
    message(WARNING "ORVALE_MIB_DIRS: ${d} is no folder")
  endif()
endforeach()
set(ORVALE_MIB_SOURCES "")
foreach(d ${_mibdirs} ${_userdirs} ${ORVALE_SHARED_DIR}/mibs)
  string(REPLACE "$HOME" "$ENV{HOME}" d "${d}")
  if(IS_DIRECTORY ${d})
    list(APPEND ORVALE_MIB_SOURCES ${d})
  endif()
endforeach()

add_custom_target(program_folder ALL
  COMMAND ${CMAKE_COMMAND}
          -DDEST=${ORVALE_PROGRAM_DIR}
          -DDIST=${CMAKE_SOURCE_DIR}/dist
          "-DSUBDIRS=${ORVALE_PROGRAM_SUBDIRS}"
          "-DMIBSRC=${ORVALE_MIB_SOURCES}"
          -P ${CMAKE_SOURCE_DIR}/cmake/LayOutProgramFolder.cmake
  COMMENT "Laying out the program folder ${ORVALE_PROGRAM_DIR}"
  VERBATIM)

# A program of the suite lands in the program folder.
function(orvale_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVALE_PROGRAM_DIR})
  add_dependencies(${target} program_folder program_files)
endfunction()
