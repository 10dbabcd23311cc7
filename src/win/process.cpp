/*
 * Reads the program's path from its /proc link; a failure gives an empty string, not an exception.
 */
#include "win/process.h"

#include <filesystem>
#include <system_error>

std::string ExecutableFilePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return path.string();
}
