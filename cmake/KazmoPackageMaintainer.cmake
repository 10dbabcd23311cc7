# SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack when it builds the package (CPACK_PROJECT_CONFIG_FILE): the
# maintainer is whoever builds it, as Debian's own tools take them from the
# environment then (DEBFULLNAME, DEBEMAIL); else the one configured.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
