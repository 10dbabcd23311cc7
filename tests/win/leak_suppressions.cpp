// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// fontconfig keeps its configuration for the life of the process, and the
// offscreen application that measures our text lasts until exit; the leak
// checker of sanitizer builds is told so. Unused in other builds.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
