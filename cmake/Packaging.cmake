# Two Debian packages, one per install component:
#   morvalen-gen (component gen): the generator, its manual page, the CMake
#     package and the example project; nothing of the toolkit.
#   morvalen (component desktop): the desktop program, its manual page and
#     desktop integration; depends on morvalen-gen of the same version.
# Each carries the copyright file and the changelog in /usr/share/doc/<package>.
# On Windows, one ZIP of the generator instead (below).

set(CPACK_PACKAGE_CONTACT "Morvalen developers <dev@morvalen.invalid>")

if(WIN32)
  # morvalen-gen-VERSION-win64.zip: bin/morvalen-gen.exe, the CMake package in
  # lib/cmake/Morvalen/, LICENSE.txt, the manual page as morvalen-gen.txt and
  # examples/Chat.pid. The texts get CR LF, which every Windows editor shows.
  set(MORVALEN_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
  function(morvalen_windows_text name text)
    string(REGEX REPLACE "\r?\n" "\r\n" text "${text}")
    set(path ${MORVALEN_DOC_DIR}/${name})
    set(old "")
    if(EXISTS ${path})
      file(READ ${path} old)
    endif()
    # Written only when it changes, so that an install copies nothing anew.
    if(NOT old STREQUAL text)
      file(WRITE ${path} "${text}")
    endif()
  endfunction()

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/cli/morvalen-gen.1)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  morvalen_windows_text(LICENSE.txt "${licence}")
  # Plain text: no escape sequences and no overstriking for bold or underline.
  find_program(MORVALEN_GROFF groff REQUIRED)
  execute_process(
    COMMAND ${MORVALEN_GROFF} -man -Tascii -P-cbou ${PROJECT_SOURCE_DIR}/cli/morvalen-gen.1
    OUTPUT_VARIABLE manual
    ERROR_VARIABLE problems
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cli/morvalen-gen.1 does not render as text:\n${problems}")
  elseif(problems)
    message(WARNING "cli/morvalen-gen.1:\n${problems}")
  endif()
  morvalen_windows_text(morvalen-gen.txt "${manual}")

  install(FILES ${MORVALEN_DOC_DIR}/LICENSE.txt ${MORVALEN_DOC_DIR}/morvalen-gen.txt
    DESTINATION . COMPONENT gen)
  install(FILES ${PROJECT_SOURCE_DIR}/examples/Chat.pid DESTINATION examples COMPONENT gen)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME morvalen-gen)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_FILE_NAME morvalen-gen-${PROJECT_VERSION}-win64)
  # The generator's part only: nothing of the tests' libraries.
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Morvalen;gen;/")
  # The debugging information stays in build-windows/bin/morvalen-gen.exe.
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

find_program(MORVALEN_GZIP gzip REQUIRED)
set(MORVALEN_DOC_DIR ${CMAKE_BINARY_DIR}/doc)

# gzip -9n: best compression and no time stamp, so packages are reproducible.
function(morvalen_compressed source name)
  set(output ${MORVALEN_DOC_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${MORVALEN_DOC_DIR}/${name}
    COMMAND ${MORVALEN_GZIP} -9nf ${MORVALEN_DOC_DIR}/${name}
    DEPENDS ${source}
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY MORVALEN_COMPRESSED ${output})
endfunction()

# The copyright file carries the licence's terms from LICENSE, indented as
# the machine-readable format wants (a lone "." for a blank line).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "Permission is hereby granted" terms_start)
string(SUBSTRING "${licence}" ${terms_start} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " MORVALEN_LICENCE_TERMS " ${terms}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${MORVALEN_DOC_DIR}/copyright @ONLY)

morvalen_compressed(${PROJECT_SOURCE_DIR}/docs/changelog changelog)
morvalen_compressed(${PROJECT_SOURCE_DIR}/cli/morvalen-gen.1 morvalen-gen.1)

set(gen_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/morvalen-gen)
install(FILES ${MORVALEN_DOC_DIR}/copyright ${MORVALEN_DOC_DIR}/changelog.gz
  DESTINATION ${gen_doc} COMPONENT gen)
install(FILES ${PROJECT_SOURCE_DIR}/examples/Chat.pid DESTINATION ${gen_doc}/examples COMPONENT gen)
install(FILES ${MORVALEN_DOC_DIR}/morvalen-gen.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT gen)
set(CPACK_COMPONENTS_ALL gen)

if(TARGET morvalen)
  morvalen_compressed(${PROJECT_SOURCE_DIR}/app/morvalen.1 morvalen.1)
  install(FILES ${MORVALEN_DOC_DIR}/copyright ${MORVALEN_DOC_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/morvalen COMPONENT desktop)
  install(FILES ${MORVALEN_DOC_DIR}/morvalen.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT desktop)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
endif()

get_property(compressed GLOBAL PROPERTY MORVALEN_COMPRESSED)
add_custom_target(morvalen_documents ALL DEPENDS ${compressed})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvalen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SOURCE morvalen)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package is for use; the debugging information stays in the build
# (scripts/package keeps it beside the build as separate files).
set(CPACK_MORVALEN_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPrograms.cmake)

set(CPACK_DEBIAN_GEN_PACKAGE_NAME morvalen-gen)
set(CPACK_DEBIAN_GEN_DESCRIPTION
    "code generator for named-pipe services, command line
morvalen-gen reads a Morvalen project file (.pid) and writes the project
file again and the C++ sources of a client/server pair built on a
named-pipe class framework: the interface header, the dispatch files, the
method stubs, a static-library project file and the precompiled-header
files. It needs no window system, for build machines and scripts.")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME morvalen)
# Loaded at run time, so dpkg-shlibdeps cannot see it: the X11 and Wayland
# window-system plugins that the desktop program needs to open a window.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS
    "morvalen-gen (= ${CPACK_PACKAGE_VERSION}), qt6-qpa-plugins")
set(CPACK_DEBIAN_DESKTOP_DESCRIPTION
    "code-generation wizard for named-pipe services
Morvalen describes a named-pipe service in a property sheet of five pages
(server name and directories, buffers, structures, methods, events) and
writes a project file and the C++ sources of a client/server pair built on
a named-pipe class framework. The written files are listed in the main
window, where each can be read. Project files open from the desktop.")

include(CPack)
