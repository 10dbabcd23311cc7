#include "quicktime/base/file_spec.h"

#include <cstring>

std::string FileSpecPath(const FileSpec& spec) {
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

bool SetFileSpecPath(FileSpec& spec, const std::string& path) {
    if (path.size() > 255) {
        spec.name[0] = 0;
        return false;
    }
    spec.name[0] = static_cast<unsigned char>(path.size());
    std::memcpy(spec.name + 1, path.data(), path.size());
    return true;
}
