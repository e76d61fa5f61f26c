# A program that does nothing, linked with the whole of one library and only
# what that library declares it needs: a call into a layer above it is left
# undefined, and the build fails.
function(morvalen_link_check library)
  set(main ${CMAKE_BINARY_DIR}/link-check-main.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "int main() { return 0; }\n")
  endif()
  add_executable(${library}_link_check ${main})
  target_link_libraries(${library}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  set_target_properties(${library}_link_check PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
