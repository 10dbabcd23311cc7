# SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the Debian changelog, gzipped without a time stamp, at install time:
# its trailer names the maintainer as the package does, from DEBFULLNAME and
# DEBEMAIL when they are set then.
#   cmake -DIN=changelog.in -DOUT=changelog.gz -DVERSION=1.0.0 -DDAY=... -DPACKAGER=... -P this
set(KAZMO_PACKAGER "${PACKAGER}")
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(KAZMO_PACKAGER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
set(PROJECT_VERSION "${VERSION}")
set(KAZMO_RELEASE_DAY "${DAY}")
configure_file(${IN} ${OUT}.text @ONLY)
execute_process(COMMAND gzip -9 -n -c ${OUT}.text OUTPUT_FILE ${OUT} RESULT_VARIABLE failed)
file(REMOVE ${OUT}.text)
if(failed)
  message(FATAL_ERROR "cannot compress the changelog into ${OUT}")
endif()
