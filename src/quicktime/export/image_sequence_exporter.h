// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/export/movie_exporter.h"

// The image-sequence exporter ('spit'/'grex'): numbered PNG, JPEG or BMP
// files, "name1.png", "name2.png"... beside the chosen "name.png" (the
// numbering the image-sequence importer reads back), one per video frame
// or at a chosen rate.
class ImageSequenceExporter final : public MovieExporter {
  public:
    enum Format { kPng = 0, kJpeg, kBmp };
    ImageSequenceExporter();
    std::string FormatName() const override { return "Image Sequence"; }
    std::string Extension() const override;
    std::vector<ExporterSetting> SettingRows() const override;
    void TakeSettingRows(const std::vector<int>& values) override;
    [[nodiscard]] OSErr Write(const ExportJob& job) override;

  protected:
    void WriteSettings(QTAtomNode& root) const override;
    [[nodiscard]] OSErr ReadSettings(const QTAtomNode& root) override;

  private:
    int format_ = kPng;
    int rate_ = 0;  // images per second; 0: one per frame
};

// The path of image `number` for the chosen destination.
std::filesystem::path NumberedImagePath(const std::filesystem::path& destination,
                                        std::size_t number);

void RegisterImageSequenceExporter();
