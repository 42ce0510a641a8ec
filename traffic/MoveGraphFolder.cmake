# Script mode: the graph definition files' folder is spelled "Traffic" beside the executable
# traffic. An older program folder holding a "traffic" folder would block the link; its files
# move over.
if(IS_DIRECTORY ${DEST}/traffic)
  file(MAKE_DIRECTORY ${DEST}/Traffic)
  file(GLOB _files ${DEST}/traffic/*)
  foreach(f ${_files})
    get_filename_component(_name ${f} NAME)
    if(NOT EXISTS ${DEST}/Traffic/${_name})
      file(RENAME ${f} ${DEST}/Traffic/${_name})
    endif()
  endforeach()
  file(REMOVE_RECURSE ${DEST}/traffic)
endif()
