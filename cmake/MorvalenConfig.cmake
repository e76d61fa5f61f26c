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
# Generates the project's files at build time whenever the project file
# changes, adds the generated .cpp files to <target> and the include and
# source directories to its include path, and stores the nine paths in <var>.
# Relative directories of the project are taken from OUTPUT_ROOT (default: the
# current binary directory; a relative one is taken from there too); a
# relative PROJECT is taken from the current source directory.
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
  cmake_path(ABSOLUTE_PATH arg_PROJECT BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
             OUTPUT_VARIABLE project)
  if(NOT DEFINED arg_OUTPUT_ROOT)
    set(arg_OUTPUT_ROOT "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  cmake_path(ABSOLUTE_PATH arg_OUTPUT_ROOT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE
             OUTPUT_VARIABLE root)
  file(MAKE_DIRECTORY "${root}")

  # The paths follow from the project's content: configure again when it changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${project}")
  get_target_property(generator Morvalen::morvalen-gen LOCATION)
  execute_process(
    COMMAND "${generator}" --list --host-paths --output-root "${root}" -- "${project}"
    OUTPUT_VARIABLE listed
    ERROR_VARIABLE problems
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "morvalen_generate: ${project} cannot be used:\n${problems}")
  endif()
  if(problems)
    message(WARNING "morvalen_generate: ${project}:\n${problems}")
  endif()
  # One path a line, in LF or, from a Windows build, CR LF (which
  # execute_process may already have made LF).
  string(REPLACE "\r\n" "\n" listed "${listed}")
  string(REGEX REPLACE "\n$" "" listed "${listed}")
  string(REPLACE "\n" ";" native "${listed}")
  # In CMake's own spelling: forward slashes, which Windows takes as well.
  set(paths "")
  foreach(path IN LISTS native)
    cmake_path(SET path "${path}")
    list(APPEND paths "${path}")
  endforeach()
  list(LENGTH paths count)
  if(NOT count EQUAL 9)
    message(FATAL_ERROR "morvalen_generate: expected nine paths from ${generator}, got:\n${listed}")
  endif()

  # The nine files are byproducts of one command behind a stamp: files whose
  # content does not change keep their time, which would make a build that
  # takes them as outputs run the generator every time.
  # A fresh build tree has none of the directories; the generator makes one level only.
  set(directories "")
  foreach(path IN LISTS paths)
    cmake_path(GET path PARENT_PATH directory)
    list(APPEND directories "${directory}")
  endforeach()
  list(REMOVE_DUPLICATES directories)

  string(MAKE_C_IDENTIFIER "${target}" stampName)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/morvalen-${stampName}.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    BYPRODUCTS ${paths}
    COMMAND "${CMAKE_COMMAND}" -E make_directory ${directories}
    COMMAND Morvalen::morvalen-gen --quiet --output-root "${root}" -- "${project}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS "${project}"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    COMMENT "Generating the sources of ${arg_PROJECT}"
    VERBATIM)

  set(sources "${stamp}")
  foreach(path IN LISTS paths)
    if(path MATCHES "\\.cpp$")
      list(APPEND sources "${path}")
    endif()
  endforeach()
  target_sources(${target} PRIVATE ${sources})
  # Positions 2 and 5 of the list: the library project (source directory) and
  # the interface header (include directory).
  list(GET paths 1 libraryProject)
  list(GET paths 4 interfaceHeader)
  cmake_path(GET libraryProject PARENT_PATH sourceDir)
  cmake_path(GET interfaceHeader PARENT_PATH includeDir)
  target_include_directories(${target} PUBLIC "${includeDir}" PRIVATE "${sourceDir}")
  if(arg_OUTPUTS)
    set(${arg_OUTPUTS} "${paths}" PARENT_SCOPE)
  endif()
endfunction()
