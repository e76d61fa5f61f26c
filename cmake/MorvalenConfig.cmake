# The installed command-line generator for CMake builds:
#
#   find_package(Morvalen CONFIG REQUIRED)
#   add_library(chat STATIC)
#   morvalen_generate(chat PROJECT Chat.pid OUTPUTS chat_files)
#
# gives the imported executable Morvalen::morvalen-gen and morvalen_generate.
include("${CMAKE_CURRENT_LIST_DIR}/MorvalenTargets.cmake")

# morvalen_generate(<target> PROJECT <file.pid> [OUTPUT_ROOT <dir>] [OUTPUTS <var>])
#
# Generates the project's files at build time whenever the project file or the
# generator changes, or one of the files is missing; adds the generated .cpp
# files to <target>, the include directory to its public and the source
# directory to its private include path (both as build-tree paths only), and
# stores the listed paths in <var>. Relative directories of the project are
# taken from OUTPUT_ROOT (default: the current binary directory; a relative one
# is taken from there too); a relative PROJECT is taken from the current source
# directory. Several calls may name one target, and several projects may share
# a directory: its precompiled-header files are built by the first call that
# names them, and later targets are built after that one.
function(morvalen_generate target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROJECT;OUTPUT_ROOT;OUTPUTS" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "morvalen_generate: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "morvalen_generate: ${target} is not a target")
  endif()
  if(NOT arg_PROJECT)
    message(FATAL_ERROR "morvalen_generate: PROJECT <file.pid> is needed")
  endif()
  # The paths must be known when configuring, to list the sources: one call per
  # configuration's directory does what a $<CONFIG> root would.
  if(arg_OUTPUT_ROOT MATCHES "\\$<")
    message(FATAL_ERROR "morvalen_generate: OUTPUT_ROOT \"${arg_OUTPUT_ROOT}\" holds a generator "
      "expression, but the generated sources must be known at configure time: give a plain "
      "directory (for instance \${CMAKE_CURRENT_BINARY_DIR}/gen)")
  endif()
  cmake_path(ABSOLUTE_PATH arg_PROJECT BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
             OUTPUT_VARIABLE project)
  if(NOT DEFINED arg_OUTPUT_ROOT)
    set(arg_OUTPUT_ROOT "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  cmake_path(ABSOLUTE_PATH arg_OUTPUT_ROOT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE
             OUTPUT_VARIABLE root)
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${root}" NORMALIZE rootInBuild)
  if(rootInBuild)
    file(MAKE_DIRECTORY "${root}")
  elseif(NOT IS_DIRECTORY "${root}")
    message(FATAL_ERROR "morvalen_generate: OUTPUT_ROOT ${root} does not exist; outside the "
      "build tree it is not made for you")
  endif()

  # The paths follow from the project's content: configure again when it changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${project}")
  get_target_property(generator Morvalen::morvalen-gen LOCATION)
  _morvalen_list(paths "${project}" "${root}" FATAL_ERROR)
  # Sources, include directories and rules are lists to CMake, which split
  # such a path whatever its escaping.
  foreach(path IN LISTS paths)
    if(path MATCHES ";")
      message(FATAL_ERROR "morvalen_generate: ${project} writes ${path}, whose \";\" CMake "
        "cannot take in sources or include directories: choose an OUTPUT_ROOT or directories "
        "of the project without \";\"")
    endif()
  endforeach()

  # On a host that tells StdAfx.h from stdafx.h the generator writes the lower
  # case files and links the listed spelling to them: both are outputs.
  set(written "")
  set(sharedNames "^[Ss][Tt][Dd][Aa][Ff][Xx]\\.(h|cpp)$")
  foreach(path IN LISTS paths)
    _morvalen_escape(escaped "${path}")
    list(APPEND written "${escaped}")
    cmake_path(GET path FILENAME name)
    string(TOLOWER "${name}" lower)
    if(name MATCHES "${sharedNames}" AND NOT name STREQUAL lower
       AND NOT (CMAKE_HOST_WIN32 OR CMAKE_HOST_APPLE))
      cmake_path(REPLACE_FILENAME path "${lower}" OUTPUT_VARIABLE linked)
      _morvalen_escape(escaped "${linked}")
      list(APPEND written "${escaped}")
    endif()
  endforeach()

  # Each file has one rule in the whole build. The precompiled-header files
  # belong to their directory, so the first call that names them builds them;
  # any other file written by two projects is a mistake.
  string(SHA1 projectId "${project}")
  string(SUBSTRING "${projectId}" 0 8 projectId)
  set(declared "")
  set(sources "")
  set(directories "")
  foreach(path IN LISTS written)
    cmake_path(GET path PARENT_PATH directory)
    _morvalen_escape(directory "${directory}")
    list(APPEND directories "${directory}")
    cmake_path(GET path FILENAME name)
    string(SHA1 key "${path}")
    get_property(owner GLOBAL PROPERTY "MORVALEN_OWNER_${key}")
    if(owner)
      if(NOT name MATCHES "${sharedNames}")
        message(FATAL_ERROR "morvalen_generate: ${path} is written by ${project} and by "
          "${owner}: give each project its own server name or its own directories")
      endif()
      get_property(ownerTarget GLOBAL PROPERTY "MORVALEN_OWNER_TARGET_${key}")
      if(NOT ownerTarget STREQUAL target)
        add_dependencies(${target} ${ownerTarget})
      endif()
      continue()
    endif()
    set_property(GLOBAL PROPERTY "MORVALEN_OWNER_${key}" "${project}")
    set_property(GLOBAL PROPERTY "MORVALEN_OWNER_TARGET_${key}" "${target}")
    _morvalen_escape(escaped "${path}")
    set_property(GLOBAL APPEND PROPERTY MORVALEN_KNOWN "${escaped}")
    # clean removes what is declared: a file outside the build tree is the
    # user's, and is written but never declared.
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE inBuild)
    if(inBuild)
      _morvalen_escape(escaped "${path}")
      list(APPEND declared "${escaped}")
    endif()
    # The links are what the sources include; compile the listed spelling.
    list(FIND paths "${path}" listedAt)
    if(name MATCHES "\\.cpp$" AND listedAt GREATER_EQUAL 0)
      _morvalen_escape(escaped "${path}")
      list(APPEND sources "${escaped}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES directories)

  string(MAKE_C_IDENTIFIER "${target}" stampName)
  cmake_path(GET project STEM stem)
  string(MAKE_C_IDENTIFIER "${stem}" stem)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/morvalen/${stampName}-${stem}-${projectId}.stamp")
  cmake_path(GET stamp PARENT_PATH stampDir)
  set(run
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${root}" "${stampDir}" ${directories}
    COMMAND Morvalen::morvalen-gen --quiet --output-root "${root}" -- "${project}")
  if(CMAKE_GENERATOR MATCHES "Ninja")
    # Ninja takes byproducts as outputs whose time it checks again after the
    # command: a missing one runs it, an untouched one rebuilds nothing.
    add_custom_command(
      OUTPUT "${stamp}"
      BYPRODUCTS ${declared}
      ${run}
      COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
      DEPENDS "${project}" "${generator}"
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      COMMENT "Generating the sources of ${arg_PROJECT}"
      VERBATIM)
  else()
    # Make has no byproducts: each file gets a rule that runs only when it is
    # missing, and the stamp, behind which the unchanged files keep their
    # time, depends on them.
    foreach(path IN LISTS declared)
      cmake_path(GET path FILENAME name)
      add_custom_command(
        OUTPUT "${path}"
        ${run}
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
        COMMENT "Generating the missing ${name} of ${arg_PROJECT}"
        VERBATIM)
    endforeach()
    add_custom_command(
      OUTPUT "${stamp}"
      ${run}
      COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
      DEPENDS "${project}" "${generator}" ${declared}
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      COMMENT "Generating the sources of ${arg_PROJECT}"
      VERBATIM)
  endif()
  # A source outside the build tree is compiled through a file of the build
  # tree that includes it: taken as generated, a clean would delete it.
  set(compiled "")
  foreach(path IN LISTS sources)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE inBuild)
    if(inBuild)
      list(APPEND compiled "${path}")
    else()
      cmake_path(GET path FILENAME name)
      set(wrapper "${CMAKE_CURRENT_BINARY_DIR}/morvalen/${stampName}-${stem}-${projectId}/${name}")
      set(included "${path}")
      file(CONFIGURE OUTPUT "${wrapper}" CONTENT "#include \"@included@\"\n" @ONLY)
      _morvalen_escape(wrapper "${wrapper}")
      list(APPEND compiled "${wrapper}")
    endif()
  endforeach()
  target_sources(${target} PRIVATE "${stamp}" ${compiled})

  # The source directory is the one of the precompiled header the sources
  # include, the include directory that of the other header.
  set(sourceDir "")
  set(includeDir "")
  foreach(path IN LISTS paths)
    cmake_path(GET path FILENAME name)
    cmake_path(GET path PARENT_PATH directory)
    if(name MATCHES "^[Ss][Tt][Dd][Aa][Ff][Xx]\\.h$")
      set(sourceDir "${directory}")
    elseif(name MATCHES "\\.h$")
      set(includeDir "${directory}")
    endif()
  endforeach()
  if(NOT sourceDir OR NOT includeDir)
    message(FATAL_ERROR "morvalen_generate: ${generator} lists no headers for ${project}")
  endif()
  # Build-tree paths only, so that the target can be installed and exported.
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${includeDir}>"
                                       PRIVATE "$<BUILD_INTERFACE:${sourceDir}>")

  # Sets left by an earlier server name are looked for once every call is known.
  _morvalen_escape(escaped "${root}")
  set_property(GLOBAL APPEND PROPERTY MORVALEN_ROOTS "${escaped}")
  _morvalen_escape(escaped "${project}")
  set_property(GLOBAL APPEND PROPERTY MORVALEN_PROJECTS "${escaped}")
  get_property(deferred GLOBAL PROPERTY MORVALEN_STALE_CHECK)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY MORVALEN_STALE_CHECK ON)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _morvalen_report_stale)
  endif()
  if(arg_OUTPUTS)
    set(${arg_OUTPUTS} "${paths}" PARENT_SCOPE)
  endif()
endfunction()

# A path as one element of a list, whatever it holds.
function(_morvalen_escape var path)
  string(REPLACE ";" "\\;" path "${path}")
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

# The paths the generator writes for <project> under <root>, in CMake's
# spelling; a project that cannot be used is a <mode> message.
function(_morvalen_list var project root mode)
  get_target_property(generator Morvalen::morvalen-gen LOCATION)
  execute_process(
    COMMAND "${generator}" --list --host-paths --output-root "${root}" -- "${project}"
    OUTPUT_VARIABLE listed
    ERROR_VARIABLE problems
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(${mode} "morvalen_generate: ${project} cannot be used:\n${problems}")
    set(${var} "" PARENT_SCOPE)
    return()
  endif()
  if(problems AND mode STREQUAL "FATAL_ERROR")
    message(WARNING "morvalen_generate: ${project}:\n${problems}")
  endif()
  # One path a line, in LF or, from a Windows build, CR LF (which
  # execute_process may already have made LF); a path may hold ";".
  string(REPLACE "\r\n" "\n" listed "${listed}")
  string(REGEX REPLACE "\n$" "" listed "${listed}")
  string(REPLACE ";" "\\;" listed "${listed}")
  string(REPLACE "\n" ";" native "${listed}")
  set(paths "")
  foreach(path IN LISTS native)
    # Forward slashes, which Windows takes as well.
    cmake_path(SET path "${path}")
    _morvalen_escape(path "${path}")
    list(APPEND paths "${path}")
  endforeach()
  if(NOT paths AND mode STREQUAL "FATAL_ERROR")
    message(FATAL_ERROR "morvalen_generate: ${generator} lists no files for ${project}")
  endif()
  set(${var} "${paths}" PARENT_SCOPE)
endfunction()

# A project file beside one of this build's that no call names, with files of
# its set still on disk, is most likely a server that was renamed: its header
# would stay on the include path. Say so; deleting is the user's choice.
function(_morvalen_report_stale)
  get_property(known GLOBAL PROPERTY MORVALEN_KNOWN)
  get_property(roots GLOBAL PROPERTY MORVALEN_ROOTS)
  get_property(projects GLOBAL PROPERTY MORVALEN_PROJECTS)
  set(looked "")
  list(LENGTH roots count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET roots ${i} root)
    list(GET projects ${i} project)
    _morvalen_list(paths "${project}" "${root}" WARNING)
    foreach(path IN LISTS paths)
      if(NOT path MATCHES "\\.[Pp][Ii][Dd]$")
        continue()
      endif()
      cmake_path(GET path PARENT_PATH directory)
      if("${directory}" IN_LIST looked)
        continue()
      endif()
      list(APPEND looked "${directory}")
      file(GLOB copies LIST_DIRECTORIES false "${directory}/*.pid")
      foreach(copy IN LISTS copies)
        if("${copy}" IN_LIST known)
          continue()
        endif()
        _morvalen_list(old "${copy}" "${root}" WARNING)
        set(left "")
        foreach(file IN LISTS old)
          if(EXISTS "${file}" AND NOT "${file}" IN_LIST known)
            string(APPEND left "\n  ${file}")
          endif()
        endforeach()
        if(left)
          cmake_path(GET copy STEM server)
          message(WARNING "morvalen_generate: files of the server ${server} are still in the "
            "output directories, but no morvalen_generate call generates them; if the server "
            "was renamed, delete them, or its old header stays on the include path:${left}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
