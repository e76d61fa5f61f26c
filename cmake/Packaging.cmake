# The Debian package: both programs, the manual page, the desktop entry and
# the icons, with the runtime dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvalen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Morvalen developers <dev@morvalen.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Code-generation wizard for named-pipe services")
set(CPACK_PACKAGE_DESCRIPTION
    "Morvalen writes a project file and the C++ sources of a client/server pair
from a description of a named-pipe service. It comes as a desktop program,
morvalen, and as a command-line generator, morvalen-gen.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Morvalen developers <dev@morvalen.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see it: the X11 and Wayland
# window-system plugins that the desktop program needs to open a window.
if(TARGET morvalen)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package is for use; the debugging information stays in the build.
set(CPACK_STRIP_FILES ON)
include(CPack)
