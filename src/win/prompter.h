// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QImage>

#include "win/win_types.h"

// The Prompter seam: every modal question the platform itself asks the
// person. Each call blocks until the person answered; while a real prompter
// waits it keeps the layer's other windows painting. The texts reach the
// prompter as the program made them (8-bit, the system's code page).
// Answers never carry words for the program to show; a question the
// prompter cannot put (no screen) is answered as cancelled.

// MessageBoxA.
struct MessageBoxQuestion {
    HWND owner = nullptr;  // nullptr: no owner window
    std::string text;
    std::string caption;
    UINT flags = 0;  // MB_ buttons, icon, default button, MB_SETFOREGROUND ...
};

// What the open-file dialog shows of a file under its preview picture. A
// caller that knows the file (a movie's poster frame, a clip's first frame)
// fills it; the words are made by the prompter.
struct FilePreview {
    QImage picture;               // fits the box asked for; null: no picture
    int width = 0;                // the file's own picture size in pixels;
    int height = 0;               //   0 when unknown
    double durationSeconds = -1;  // movies and clips; negative: not timed
    double frameRate = 0;         // frames per second; 0: unknown
    std::string details;          // optional further line, shown as it stands
};

// The open-file dialog with preview.
struct OpenFileQuestion {
    // Four-char file types the list admits ('MooV' movies, 'qtif' and the
    // other image types, 'KVD ' clips); empty admits every file.
    std::vector<std::uint32_t> fileTypes;
    // Optional: asked once per entry the list would show (files and
    // folders, full path); true hides the entry.
    std::function<bool(const std::string& path)> hideEntry;
    // Optional: draws a thumbnail of the file into `preview` (a picture
    // that fits the given size); false when it has none.
    std::function<bool(const std::string& path, QImage& preview, int width, int height)> preview;
    // Optional, asked before `preview`: describes the file at `path`, its
    // picture fitting width x height; false when it knows nothing of it.
    // Plain images the dialog reads itself when neither hook knows them.
    std::function<bool(const std::string& path, int width, int height, FilePreview& preview)>
        describe;
    std::string title;  // empty: the standard title
};

struct OpenFileReply {
    bool chosen = false;  // false: cancelled
    std::string path;     // the chosen file's full path
};

// The save-file dialog.
struct SaveFileQuestion {
    std::string prompt;        // "Save Movie as:"
    std::string proposedName;  // "untitled.mov"; may hold a folder too
};

struct SaveFileReply {
    bool chosen = false;
    std::string path;
    // The chosen file exists and the person confirmed replacing it.
    bool replacing = false;
};

// The export dialog: destination, format and its options.
struct ExportFormat {
    std::string name;            // the words shown in the format list
    std::uint32_t fileType = 0;  // the exporter's subtype ('MooV', 'mpg4', 'VfW ' ...)
    std::string extension;       // ".mov", put on the name when the format changes
    bool hasSettings = false;    // an Options button is offered
};

struct ExportQuestion {
    std::string proposedPath;  // full path; its folder need not exist
    std::vector<ExportFormat> formats;
    int proposedFormat = 0;  // index into formats
    // Runs the exporter's own settings dialog for formats[index] (Options);
    // false when the person cancelled it. Optional.
    std::function<bool(int index)> showOptions;
};

struct ExportReply {
    bool chosen = false;
    std::string path;
    int format = 0;  // index into the question's formats
};

// An exporter's settings dialog: one row per setting.
struct ExporterSetting {
    enum class Kind { kChoice, kNumber, kFlag };
    std::string key;    // the exporter's own name for it
    std::string label;  // the words shown
    Kind kind = Kind::kNumber;
    std::vector<std::string> choices;  // kChoice: the texts, value is the index
    int minimum = 0;                   // kNumber
    int maximum = 0;                   // kNumber
    int value = 0;                     // the current value (kFlag: 0 or 1)
};

struct ExporterSettingsQuestion {
    std::string exporterName;
    std::vector<ExporterSetting> settings;
};

struct ExporterSettingsReply {
    bool confirmed = false;   // false: cancelled, nothing changes
    std::vector<int> values;  // one per setting, in the question's order
};

class Prompter {
  public:
    virtual ~Prompter() = default;

    // Answers IDOK, IDCANCEL, IDYES, IDNO ... as the flags' buttons allow.
    virtual int AskMessageBox(const MessageBoxQuestion& question) = 0;
    virtual OpenFileReply AskOpenFile(const OpenFileQuestion& question) = 0;
    virtual SaveFileReply AskSaveFile(const SaveFileQuestion& question) = 0;
    virtual ExportReply AskExport(const ExportQuestion& question) = 0;
    virtual ExporterSettingsReply AskExporterSettings(const ExporterSettingsQuestion& question) = 0;
};
