// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// kvdconvert --serve MOVIE... [--address A] [--port N] [--loop]: serves
// each hinted movie at rtsp://A:N/NAME (NAME its file's name, escaped),
// prints the URLs on standard output once it listens, and serves until
// Ctrl+C, SIGTERM or SIGHUP. A clip (.kvd) is converted and hinted first,
// into a temporary file that is gone before serving starts. Defaults:
// 127.0.0.1 (nothing beyond this machine), port 8554; port 0 takes any
// free one.
//
// Exit status: 0 served and stopped; 1 a movie was refused (not hinted,
// unreadable) or the address and port cannot be listened on, with the
// reason on standard error, and nothing is served; 2 the command line was
// not understood. `args` starts after "--serve".
int ServeMovies(const std::vector<std::string>& args);
