// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/files/content_recognizers.h"

#include <algorithm>
#include <vector>

namespace {

// Filled at start-up, on the one user-interface thread.
std::vector<ContentRecognizer>& Recognizers() {
    static std::vector<ContentRecognizer> recognizers;
    return recognizers;
}

}  // namespace

// Null is refused here so that RecognizeRegisteredContent can call the entries unchecked. A
// duplicate is dropped and keeps its first place in the order.
void RegisterContentRecognizer(ContentRecognizer recognizer) {
    auto& recognizers = Recognizers();
    if (recognizer == nullptr ||
        std::find(recognizers.begin(), recognizers.end(), recognizer) != recognizers.end())
        return;
    recognizers.push_back(recognizer);
}

// A recogniser that was never registered leaves the list as it was; the others keep their order.
void UnregisterContentRecognizer(ContentRecognizer recognizer) {
    auto& recognizers = Recognizers();
    recognizers.erase(std::remove(recognizers.begin(), recognizers.end(), recognizer),
                      recognizers.end());
}

OSType RecognizeRegisteredContent(std::string_view fileName, const std::uint8_t* head,
                                  std::size_t headSize) {
    for (ContentRecognizer recognizer : Recognizers()) {
        // Zero means no match, so the first nonzero answer ends the search and later recognisers
        // are not called.
        if (OSType type = recognizer(fileName, head, headSize)) return type;
    }
    return 0;
}
