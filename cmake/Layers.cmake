# Keeps the layers linked in one direction: the build fails on an include that
# runs up, however it is spelled (cmake/CheckLayers.cmake), and each library is
# linked whole with only the libraries it declares (cmake/LinkCheck.cmake), so
# that a call that runs up does not link.
file(GLOB_RECURSE morvalen_layer_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/*.cpp ${PROJECT_SOURCE_DIR}/platform/*.h
  ${PROJECT_SOURCE_DIR}/model/*.cpp ${PROJECT_SOURCE_DIR}/model/*.h
  ${PROJECT_SOURCE_DIR}/generator/*.cpp ${PROJECT_SOURCE_DIR}/generator/*.h
  ${PROJECT_SOURCE_DIR}/cli/*.cpp ${PROJECT_SOURCE_DIR}/cli/*.h
  ${PROJECT_SOURCE_DIR}/ui/*.cpp ${PROJECT_SOURCE_DIR}/ui/*.h
  ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.h
  ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h)
# Generated output, not checked; some of its names do not survive a makefile.
list(FILTER morvalen_layer_sources EXCLUDE REGEX "/tests/golden/")
# The check also keeps each host's system headers in the folder of that host.
set(morvalen_host_headers ON)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/layers.stamp
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DSTAMP=${CMAKE_BINARY_DIR}/layers.stamp -DHOST_HEADERS=${morvalen_host_headers}
          -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  # Layers.cmake too: a make build does not rerun a command whose line changed.
  DEPENDS ${morvalen_layer_sources} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
          ${PROJECT_SOURCE_DIR}/cmake/Layers.cmake
  COMMENT "Checking that includes run down the layers")
add_custom_target(morvalen_check_layers ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.stamp)

include(${PROJECT_SOURCE_DIR}/cmake/LinkCheck.cmake)
