// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/export/av_video_encoder.h"
#include "quicktime/export/movie_exporter.h"

// The QuickTime Movie exporter ('spit'/'MooV'): a self-contained fast-start
// movie written by our own movie writer. Video is kept as it is or
// recompressed (uncompressed 'raw ', Photo-JPEG, PNG or H.264); every other
// track, sound included, is kept.
class QuickTimeMovieExporter final : public MovieExporter {
  public:
    enum VideoChoice { kKeep = 0, kUncompressed, kPhotoJpeg, kPng, kH264 };

    QuickTimeMovieExporter();
    std::string FormatName() const override { return "QuickTime Movie"; }
    std::string Extension() const override { return ".mov"; }
    std::vector<ExporterSetting> SettingRows() const override;
    void TakeSettingRows(const std::vector<int>& values) override;
    [[nodiscard]] OSErr Write(const ExportJob& job) override;

    int video() const { return video_; }

  protected:
    void WriteSettings(QTAtomNode& root) const override;
    [[nodiscard]] OSErr ReadSettings(const QTAtomNode& root) override;

  private:
    int video_ = kKeep;
    int crf_ = 23;
    int jpegQuality = 3;
};

void RegisterQuickTimeMovieExporter();
