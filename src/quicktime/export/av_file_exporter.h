// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/export/movie_exporter.h"

// Exporters whose files libavformat writes: MPEG-4 ('mpg4': H.264 video and
// AAC sound in .mp4, with quality and speed options) and AVI ('VfW ':
// Motion-JPEG video and PCM sound). Frame rate and size are kept: each
// frame keeps its time, in the movie's time scale.
class AvFileExporter final : public MovieExporter {
  public:
    enum class Kind { kMpeg4, kAvi };
    explicit AvFileExporter(Kind kind);

    std::string FormatName() const override;
    std::string Extension() const override;
    std::vector<ExporterSetting> SettingRows() const override;
    void TakeSettingRows(const std::vector<int>& values) override;
    [[nodiscard]] OSErr Write(const ExportJob& job) override;

  protected:
    void WriteSettings(QTAtomNode& root) const override;
    [[nodiscard]] OSErr ReadSettings(const QTAtomNode& root) override;

  private:
    Kind kind_;
    int quality_;    // MPEG-4: H.264 CRF (0..51); AVI: JPEG qscale (2..31)
    int speed_ = 5;  // MPEG-4: index into the x264 presets
};

// The x264 presets, fastest first; "medium" is the default.
extern const char* const kX264Presets[9];

void RegisterAvFileExporters();
