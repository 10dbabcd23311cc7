// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "quicktime/export/movie_exporter.h"

// The hint exporter ('spit'/'MooV', manufacturer 'hint'): a self-contained
// copy of the movie with one RTP hint track for each video and sound track
// it can packetize ('raw ' RGB, Photo-JPEG, H.264, MPEG-4 video, 16-bit
// big-endian PCM, AAC). A hint track is not enabled and not in the movie
// (flags 0), refers to its track with a 'hint' reference, has an 'rtp '
// description with 'tims', a non-zero 'tsro' and 'snro', and samples whose
// packets are built from references to the hinted track's samples; its
// SDP lines are in its 'hnti', its statistics in its 'hinf', and the
// movie's session SDP in the movie's 'hnti'. A track it cannot packetize
// is copied unhinted and named in unhintedTracks().
class HintExporter final : public MovieExporter {
  public:
    HintExporter();
    std::string FormatName() const override { return "Hinted Movie"; }
    std::string Extension() const override { return ".mov"; }
    std::vector<ExporterSetting> SettingRows() const override;
    void TakeSettingRows(const std::vector<int>& values) override;
    [[nodiscard]] OSErr Write(const ExportJob& job) override;

    // The tracks the last export left unhinted: "track 2 ('mp4a'): why".
    const std::vector<std::string>& unhintedTracks() const { return unhinted_; }

  protected:
    void WriteSettings(QTAtomNode& root) const override;
    [[nodiscard]] OSErr ReadSettings(const QTAtomNode& root) override;

  private:
    int maxPacketSize_ = 1450;
    bool hintVideo_ = true;
    bool hintSound_ = true;
    std::vector<std::string> unhinted_;
};

inline constexpr int kMinimumPacketSize = 128;
inline constexpr int kMaximumPacketSize = 65000;

void RegisterHintExporter();
