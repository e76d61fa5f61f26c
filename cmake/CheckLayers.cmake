cmake_policy(SET CMP0057 NEW)
# Fails when a folder includes a header of a layer above it. Run by the build
# (see cmake/Layers.cmake) with -DSOURCE_DIR=... -DSTAMP=...
#
# The layers, lowest first: platform/host; platform/output; model; generator;
# cli and ui beside each other; app on top. platform/gui stands beside them all.
set(allowed_platform_host platform/host)
set(allowed_platform_output platform/host platform/output)
set(allowed_platform_gui platform/gui)
set(allowed_model platform/host platform/output model)
set(allowed_generator platform/host platform/output model generator)
set(allowed_cli platform/host platform/output model generator cli)
set(allowed_ui platform/host platform/output platform/gui model generator ui)
set(allowed_app platform/host platform/output platform/gui model generator ui app)

set(violations "")
foreach(folder platform/host platform/output platform/gui model generator cli ui app)
  string(REPLACE "/" "_" key "${folder}")
  file(GLOB sources "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS lines)
      if(line MATCHES "^#include \"(platform/[a-z]+)/")
        set(layer "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^#include \"([a-z]+)/")
        set(layer "${CMAKE_MATCH_1}")
      endif()
      if(NOT layer IN_LIST allowed_${key})
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        string(APPEND violations "  ${shown}: ${line} (${folder} may not use ${layer})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that run up the layers:\n${violations}")
endif()
file(WRITE "${STAMP}" "")
