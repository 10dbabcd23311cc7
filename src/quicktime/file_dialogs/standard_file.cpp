// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/file_dialogs/standard_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "quicktime/file_dialogs/file_preview.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/files/file_type.h"
#include "win/desktop.h"
#include "win/prompter.h"

namespace {

// Answers the Standard File calls by turning their arguments into a question for a Prompter and
// its answer into a StandardFileReply. Both open calls share AskOpen and differ only in whether
// previews are offered; the save call follows the same steps. A reply is cleared first and marked
// good last, so with no prompter, a cancelled dialog or an unusable path sfGood is left at its
// cleared value.
Prompter* thePrompter = nullptr;

// The prompter set at start-up, else the one of the live window layer.
Prompter* DialogPrompter() { return thePrompter != nullptr ? thePrompter : CurrentPrompter(); }

// The first byte is the length and the text follows it: 3, 'a', 'b', 'c' gives "abc". A null
// pointer gives an empty string.
std::string CountedText(const unsigned char* text) {
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text + 1), text[0])
                           : std::string();
}

// The reply's FileSpec: the full path as name and its folder's real id.
bool FillSpec(const std::string& path, StandardFileReply* reply) {
    FileSpec spec;
    if (!SetFileSpecPath(spec, path)) return false;
    spec.vRefNum = 0;
    spec.parID = FolderIdOf(std::filesystem::path(path).parent_path().string());
    // The reply's file is set only once the path has been accepted.
    reply->sfFile = spec;
    return true;
}

// Wraps the caller's filter so the dialog can ask it about a plain path, by building the file
// information block the filter expects. Without a filter the result is an empty function.
std::function<bool(const std::string&)> EntryFilter(FileFilterProcPtr filter) {
    if (filter == nullptr) return nullptr;
    return [filter](const std::string& path) {
        const std::filesystem::path entry(path);
        CInfoPBRec info;
        const std::string name = entry.filename().string();
        // The length has to fit in one byte, so longer names are cut to 255 bytes.
        const std::size_t length = std::min<std::size_t>(name.size(), 255);
        info.ioNamePtr[0] = static_cast<unsigned char>(length);
        std::memcpy(info.ioNamePtr + 1, name.data(), length);
        info.ioVRefNum = 0;
        info.ioDirID = FolderIdOf(entry.parent_path().string());
        std::error_code error;
        // With the error code passed, an entry that cannot be examined does not throw; it counts
        // as a file.
        if (std::filesystem::is_directory(entry, error)) {
            info.ioFlAttrib = kioFlAttribDirMask;
        } else {
            info.fdType = RecognizeFileType(path);
        }
        return filter(&info);
    };
}

void AskOpen(FileFilterProcPtr filter, std::int16_t numTypes, const OSType* typeList, bool preview,
             StandardFileReply* reply) {
    if (reply == nullptr) return;
    *reply = StandardFileReply{};
    Prompter* prompter = DialogPrompter();
    if (prompter == nullptr) return;
    OpenFileQuestion question;
    // A null list or a count of zero or less leaves fileTypes empty.
    if (typeList != nullptr && numTypes > 0)
        question.fileTypes.assign(typeList, typeList + numTypes);
    question.hideEntry = EntryFilter(filter);
    if (preview) {
        question.describe = DescribeFilePreview;
        question.preview = DrawFilePreview;
    }
    const OpenFileReply answer = prompter->AskOpenFile(question);
    if (!answer.chosen || !FillSpec(answer.path, reply)) return;
    reply->sfType = RecognizeFileType(answer.path);
    reply->sfGood = true;
}

}  // namespace

// Only the pointer is kept, so the prompter must live as long as it is set here. Null returns the
// choice to CurrentPrompter.
void SetStandardFilePrompter(Prompter* prompter) { thePrompter = prompter; }

void StandardGetFile(FileFilterProcPtr filter, std::int16_t numTypes, const OSType* typeList,
                     StandardFileReply* reply) {
    AskOpen(filter, numTypes, typeList, false, reply);
}

void StandardGetFilePreview(FileFilterProcPtr filter, std::int16_t numTypes, const OSType* typeList,
                            StandardFileReply* reply) {
    AskOpen(filter, numTypes, typeList, true, reply);
}

void StandardPutFile(const unsigned char* prompt, const unsigned char* defaultName,
                     StandardFileReply* reply) {
    if (reply == nullptr) return;
    *reply = StandardFileReply{};
    Prompter* prompter = DialogPrompter();
    if (prompter == nullptr) return;
    SaveFileQuestion question;
    question.prompt = CountedText(prompt);
    question.proposedName = CountedText(defaultName);
    const SaveFileReply answer = prompter->AskSaveFile(question);
    if (!answer.chosen || !FillSpec(answer.path, reply)) return;
    // Passes on whether the prompter reported that an existing file is being replaced; nothing is
    // checked on disk here.
    reply->sfReplacing = answer.replacing;
    reply->sfGood = true;
}
