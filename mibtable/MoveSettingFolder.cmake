# Script mode: the setting files' folder is spelled "zanko" beside the executable ZANKO. An
# older program folder holding a "ZANKO" folder would block the link; its files move over.
if(IS_DIRECTORY ${DEST}/ZANKO)
  file(MAKE_DIRECTORY ${DEST}/zanko)
  file(GLOB _files ${DEST}/ZANKO/*)
  foreach(f ${_files})
    get_filename_component(_name ${f} NAME)
    if(NOT EXISTS ${DEST}/zanko/${_name})
      file(RENAME ${f} ${DEST}/zanko/${_name})
    endif()
  endforeach()
  file(REMOVE_RECURSE ${DEST}/ZANKO)
endif()
