# Include roots that keep the layers. Includes are written from the top of the tree
# ("manager/model/CVIRELDoc.h"); a library exports not the whole tree but its own root in the
# build tree, build/include/<library>/, holding a link to each of its folders. A target thus
# sees its own folders and those of the libraries it links, and nothing else of ours.
#   orvale_export_folders(<library> <folder from the top of the tree>...)
function(orvale_export_folders target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(folder ${ARGN})
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${link})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
