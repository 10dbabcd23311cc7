# SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` in the build tree: a Debian package of what `cmake
# --install` lays out, into /usr, with its binaries stripped (their debug
# symbols go into a -dbgsym package beside it) and its Depends computed from
# the shared libraries the binaries need (dpkg-shlibdeps, package dpkg-dev).

# Who builds the package, as Debian's own tools take it: DEBFULLNAME and
# DEBEMAIL from the environment, else the local account on this machine.
# The project has no address of its own to put there.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(packager "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(account "$ENV{USER}")
  if(account STREQUAL "")
    set(account "$ENV{LOGNAME}")
  endif()
  if(account STREQUAL "")
    set(account root)
  endif()
  cmake_host_system_information(RESULT host QUERY FQDN)
  set(packager "${account} <${account}@${host}>")
endif()
# -DKAZMO_PACKAGER="Name <address>" names someone else.
if(NOT KAZMO_PACKAGER)
  set(KAZMO_PACKAGER "${packager}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kazmo-clip-converter)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${KAZMO_RIGHTS_HOLDER}")
set(CPACK_PACKAGE_CONTACT "${KAZMO_PACKAGER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of handheld video clips into QuickTime movies")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The DEB generator splits the debug symbols off (CPACK_DEBIAN_DEBUGINFO_PACKAGE).

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description; CPack puts the summary before it as the synopsis.
set(CPACK_PACKAGE_DESCRIPTION
    "Kazmo Clip Converter turns the video clips that a handheld records (.kvd
files of Kazmo Video Data) into QuickTime movies that any player opens.
It shows each movie in a window of its own with a movie controller, and
passes movies on: saved, edited, exported to MPEG-4, AVI or numbered
images, and hinted for RTP streaming.

The package also holds kvdconvert, which converts clips from the command
line, and a thumbnailer that shows a clip's first frame in file managers.")

set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/KazmoPackageMaintainer.cmake)

include(CPack)
