// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "quicktime/export/movie_exporter.h"
#include "quicktime/hint/hint_status.h"

// The hint exporter ('spit'/'MooV', manufacturer 'hint'): a self-contained
// copy of the movie with one RTP hint track for each video and sound track
// its settings ask for ('raw ' 24- and 32-bit RGB, Photo-JPEG, H.264,
// MPEG-4 video, 16-bit big-endian PCM, AAC). A hint track is not enabled and not in the movie
// (flags 0), refers to its track with a 'hint' reference, has an 'rtp '
// description with 'tims', a non-zero 'tsro' and 'snro', and samples whose
// packets are built from references to the hinted track's samples; its
// SDP lines are in its 'hnti', its statistics in its 'hinf', and the
// movie's session SDP in the movie's 'hnti'. A track it is asked to hint
// and cannot stays in the copy unhinted, and unhintedTracks() says why. When
// no track at all can be hinted, Write writes nothing and answers the
// first reason's status (hint_status.h: qtsUnsupportedDataTypeErr for a
// format no payload carries or nothing to hint, qtsTooMuchDataErr for a
// frame too large for a hint sample, qtsBadDataErr for a damaged sample):
// no movie claims to be hinted that has no hint track.
class HintExporter final : public MovieExporter {
  public:
    HintExporter();
    std::string FormatName() const override { return "Hinted Movie"; }
    std::string Extension() const override { return ".mov"; }
    std::vector<ExporterSetting> SettingRows() const override;
    void TakeSettingRows(const std::vector<int>& values) override;
    [[nodiscard]] OSErr Write(const ExportJob& job) override;

    // Why the last export could not hint tracks: "track 2 ('mp4a'): why".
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
