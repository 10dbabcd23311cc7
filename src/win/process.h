#pragma once

#include <string>

// The running process as the operating system reports it.

// Full path of the running executable, with links resolved. Empty when the
// system cannot tell (no /proc).
std::string ExecutableFilePath();
