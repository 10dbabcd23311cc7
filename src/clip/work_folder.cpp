#include "clip/work_folder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include "clip/frame_bitmap.h"
#include "win/process.h"

std::string workFolderPath;
bool workFolderReady = false;

void SetUpWorkFolder() {
    std::string program = ExecutableFilePath();
    std::replace(program.begin(), program.end(), '\\', '/');
    std::string::size_type slash = program.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
    workFolderPath = folder + "temp/";
    (void)::mkdir(workFolderPath.c_str(), 0755);
    workFolderReady = true;
}

std::string FrameFilePath(std::uint32_t n) { return FrameFilePathIn(workFolderPath, n); }

std::uint32_t ClearFrameFiles() {
    if (!workFolderReady) SetUpWorkFolder();
    return ClearFrameFilesIn(workFolderPath);
}

bool WriteFrameBitmap(std::uint32_t n, const ClipHeader& header, const std::uint8_t* frameData,
                      std::string& problem) {
    return WriteFrameBitmapFile(FrameFilePath(n), header, frameData, problem);
}
