cmake_minimum_required(VERSION 3.25)
# Fails when a folder includes a header of a layer above it, or when a host's
# system header is included outside the folder of that host. Run by the build
# (see cmake/Layers.cmake) with -DSOURCE_DIR=... -DSTAMP=... and optionally
# -DHOST_HEADERS=OFF to leave the system-header rule out.
#
# The layers, lowest first: platform/host (its per-host code in a subfolder
# named for the host); platform/output; model; generator; cli and ui beside
# each other; app on top. platform/gui stands beside them all.
set(layers platform/host platform/output model generator cli ui app platform/gui)
set(allowed_platform_host platform/host)
set(allowed_platform_output platform/host platform/output)
set(allowed_model platform/host platform/output model)
set(allowed_generator platform/host platform/output model generator)
set(allowed_cli platform/host platform/output model generator cli)
set(allowed_ui platform/host platform/output model generator ui platform/gui)
set(allowed_app platform/host platform/output model generator ui app platform/gui)
set(allowed_platform_gui platform/gui)

# Where the system-header rule looks. bench/ is left out: the benchmarks
# measure this host. tests/golden holds generated output, not our code.
set(host_header_trees platform model generator cli ui app tests)
set(host_header_skipped tests/golden)

# A host's system headers, lowercased, and the path component that marks a
# folder of that host. Standard C and C++ headers (<climits>, <csignal>,
# <cstdio>) are portable and stay allowed everywhere.
set(hosts posix windows)
set(host_headers_posix
  "^(sys|arpa|net|netinet|linux|asm)/"
  "^(unistd|fcntl|signal|dirent|pwd|grp|pthread|poll|termios|spawn|pty|utime|sched|semaphore)\\.h$"
  "^(dlfcn|netdb|syslog|glob|fnmatch|libgen|strings|wordexp|ftw|aio|mqueue|iconv|langinfo)\\.h$"
  "^(regex|utmp|utmpx|mntent|paths|err|execinfo|endian|ulimit|nl_types)\\.h$")
set(host_headers_windows
  "^win[a-z0-9_]*\\.h$"
  "^ws2[a-z0-9_]*\\.h$"
  "^(io|direct|process|conio|share|tchar|objbase|combaseapi|ole2|shlobj|shellapi|shlwapi)\\.h$"
  "^(fileapi|handleapi|synchapi|processthreadsapi|tlhelp32|psapi|dbghelp|commctrl|commdlg)\\.h$")

if(NOT DEFINED HOST_HEADERS)
  set(HOST_HEADERS ON)
endif()

# Spacing after '#' and around 'include' does not change what is included.
set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]")
set(include_parts "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")

file(REAL_PATH "${SOURCE_DIR}" root)

# The layer a path below the root belongs to, or its first folder when it is in
# none; empty when it is not below the root.
function(layer_of rel out)
  if(rel MATCHES "^\\.\\./" OR rel STREQUAL "..")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  foreach(layer IN LISTS layers)
    string(FIND "${rel}/" "${layer}/" at)
    if(at EQUAL 0)
      set(${out} "${layer}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  string(REGEX REPLACE "/.*" "" first "${rel}")
  set(${out} "${first}" PARENT_SCOPE)
endfunction()

# The file an include names, relative to the root, as the compiler finds it: a
# quoted name next to the including file first, then from the root (the only
# include directory the layers share). Links are followed, so a same-folder
# name that is a link into another layer counts as that layer. Empty when it
# names nothing of ours.
function(resolve dir bracket name out)
  string(REPLACE "\\" "/" name "${name}")
  set(candidates "")
  if(bracket STREQUAL "\"")
    list(APPEND candidates "${dir}/${name}")
  endif()
  list(APPEND candidates "${root}/${name}")
  foreach(candidate IN LISTS candidates)
    if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
      file(REAL_PATH "${candidate}" found)
      file(RELATIVE_PATH rel "${root}" "${found}")
      set(${out} "${rel}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  # A header that is not there yet still tells where it would be: an explicit
  # ./ or ../ from the including file, a layer's name from the root.
  if(bracket STREQUAL "\"" AND name MATCHES "^\\.\\.?/")
    cmake_path(SET path NORMALIZE "${dir}/${name}")
  else()
    cmake_path(SET path NORMALIZE "${root}/${name}")
  endif()
  file(RELATIVE_PATH rel "${root}" "${path}")
  layer_of("${rel}" layer)
  if(layer IN_LIST layers)
    set(${out} "${rel}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(sources_under folder out)
  file(GLOB_RECURSE found LIST_DIRECTORIES false "${root}/${folder}/*.cpp" "${root}/${folder}/*.h")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(violations "")

# Layers: every include that names a file of ours must be in an allowed layer.
foreach(folder IN LISTS layers)
  string(REPLACE "/" "_" key "${folder}")
  sources_under("${folder}" sources)
  foreach(source IN LISTS sources)
    get_filename_component(dir "${source}" DIRECTORY)
    file(RELATIVE_PATH shown "${root}" "${source}")
    file(STRINGS "${source}" lines REGEX "${include_line}")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "${include_parts}")
        continue()
      endif()
      resolve("${dir}" "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" target)
      if(target STREQUAL "")
        continue()
      endif()
      layer_of("${target}" layer)
      if(NOT layer STREQUAL "" AND NOT layer IN_LIST allowed_${key})
        string(STRIP "${line}" line)
        string(APPEND violations "  ${shown}: ${line} (${folder} may not use ${layer})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# Code outside every layer would escape the check above.
sources_under(platform platform_sources)
foreach(source IN LISTS platform_sources)
  file(RELATIVE_PATH shown "${root}" "${source}")
  layer_of("${shown}" layer)
  if(NOT layer IN_LIST layers)
    string(APPEND violations "  ${shown}: (platform/ holds only the folders of its layers)\n")
  endif()
endforeach()

# System headers: a host's own only in a folder named for that host.
if(HOST_HEADERS)
  foreach(tree IN LISTS host_header_trees)
    sources_under("${tree}" sources)
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH shown "${root}" "${source}")
      set(skipped FALSE)
      foreach(skip IN LISTS host_header_skipped)
        string(FIND "${shown}" "${skip}/" at)
        if(at EQUAL 0)
          set(skipped TRUE)
        endif()
      endforeach()
      if(skipped)
        continue()
      endif()
      get_filename_component(dir "${source}" DIRECTORY)
      get_filename_component(rel_dir "${shown}" DIRECTORY)
      string(REPLACE "/" ";" components "${rel_dir}")
      layer_of("${shown}" where)
      file(STRINGS "${source}" lines REGEX "${include_line}")
      foreach(line IN LISTS lines)
        if(NOT line MATCHES "${include_parts}")
          continue()
        endif()
        set(name "${CMAKE_MATCH_2}")
        # A file of ours that happens to share a system header's name.
        if(EXISTS "${root}/${name}" OR (CMAKE_MATCH_1 STREQUAL "\"" AND EXISTS "${dir}/${name}"))
          continue()
        endif()
        string(TOLOWER "${name}" lower)
        foreach(host IN LISTS hosts)
          set(matched FALSE)
          foreach(pattern IN LISTS host_headers_${host})
            if(lower MATCHES "${pattern}")
              set(matched TRUE)
            endif()
          endforeach()
          if(matched AND NOT host IN_LIST components)
            string(STRIP "${line}" line)
            string(APPEND violations
              "  ${shown}: ${line} (${where} may not use ${host} headers outside a ${host} folder)\n")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
endif()

if(violations)
  message(FATAL_ERROR "Includes that run up the layers or off their host:\n${violations}")
endif()
file(WRITE "${STAMP}" "")
