# add_subfolders(): adds every direct subfolder of the current source folder that holds a
# CMakeLists.txt, so a new test or benchmark folder needs no edit here.
function(add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir ${children})
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
