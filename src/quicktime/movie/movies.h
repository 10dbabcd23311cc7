// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "quicktime/movie/data_source.h"
#include "quicktime/movie/movie_types.h"
#include "quicktime/movie/sample_table.h"

// The movie API: movies, tracks, media, samples, user data, times, volumes
// and the progress procedure. Every call sets the last error that
// GetMoviesError answers; calls that return a status return the same value.
// A missing handle is -50 and changes nothing.

// The status of the last movie call (0 after success).
[[nodiscard]] OSErr GetMoviesError();

// ---- Movies

// A new, empty movie (time scale 600, preferred rate 1.0, volumes 0x100);
// active when `flags` has newMovieActive. Never null.
Movie NewMovie(std::int32_t flags);
// Releases the movie, its tracks and its references to data sources. Null is
// ignored.
void DisposeMovie(Movie movie);

bool GetMovieActive(Movie movie);

// The movie's box: where it draws in its port. A new movie's box is empty
// until a visual track with dimensions is added; then it is that track's
// size at (0, 0).
void GetMovieBox(Movie movie, MovieRect* box);
void SetMovieBox(Movie movie, const MovieRect* box);

TimeScale GetMovieTimeScale(Movie movie);
// Changes the time scale; every track's edit list is converted to it.
void SetMovieTimeScale(Movie movie, TimeScale scale);
// The movie's duration in its time scale (0 for an empty movie).
TimeValue GetMovieDuration(Movie movie);

// The current time; also fills `now` (may be null) with it and the scale.
TimeValue GetMovieTime(Movie movie, TimeRecord* now);
// Sets the current time, kept to [0, duration].
void SetMovieTimeValue(Movie movie, TimeValue newTime);

// The playing rate (0 stopped); the controller drives time from it.
Fixed GetMovieRate(Movie movie);
void SetMovieRate(Movie movie, Fixed rate);
void StartMovie(Movie movie);  // rate = preferred rate
void StopMovie(Movie movie);   // rate = 0

Fixed GetMoviePreferredRate(Movie movie);
// Volumes are 8.8 fixed (0x100 full); the current volume is negative while
// muted, its magnitude the level that unmuting restores.
std::int16_t GetMovieVolume(Movie movie);
void SetMovieVolume(Movie movie, std::int16_t volume);
std::int16_t GetMoviePreferredVolume(Movie movie);
void SetMoviePreferredVolume(Movie movie, std::int16_t volume);

// Sets the hint bits selected by `mask` to those of `flags`.
void SetMoviePlayHints(Movie movie, std::int32_t flags, std::int32_t mask);
std::int32_t GetMoviePlayHints(Movie movie);

// The selection (movie time), kept by the controller and used by the edit
// calls of movie_edits.h.
void GetMovieSelection(Movie movie, TimeValue* selectionTime, TimeValue* selectionDuration);
void SetMovieSelection(Movie movie, TimeValue selectionTime, TimeValue selectionDuration);

TimeValue GetMoviePosterTime(Movie movie);
void SetMoviePosterTime(Movie movie, TimeValue posterTime);

// ---- Progress

// Installs the procedure called during long operations on the movie
// (flatten, edits, import, export), with `refcon` passed back. Null removes
// it; DefaultMovieProgressProc() selects the default display (the one set
// with SetDefaultMovieProgressDisplay, or none when none is set).
void SetMovieProgressProc(Movie movie, MovieProgressProcPtr proc, long refcon);
// The process-wide display used for movies whose procedure is the default
// (installed by the window layer; null shows nothing). Answers the old one.
MovieProgressProcPtr SetDefaultMovieProgressDisplay(MovieProgressProcPtr display);

// ---- Tracks

long GetMovieTrackCount(Movie movie);
// The track at 1-based `index`; null (last error -2009) when out of range.
Track GetMovieIndTrack(Movie movie, long index);
// The `index`-th (1-based) track that matches: with movieTrackMediaType the
// media type must equal `type` (without it every track matches);
// movieTrackEnabledOnly skips disabled tracks. Null when there is none
// (last error -2009; no error for a missing match is not distinguished).
Track GetMovieIndTrackType(Movie movie, long index, OSType type, std::int32_t flags);

// A new track at the end of the movie, with the given dimensions (16.16)
// and volume (8.8; 0 for visual tracks). Enabled, in movie, in preview.
Track NewMovieTrack(Movie movie, Fixed width, Fixed height, std::int16_t volume);
// Removes the track and its media.
void DisposeMovieTrack(Track track);

Movie GetTrackMovie(Track track);
bool GetTrackEnabled(Track track);
void SetTrackEnabled(Track track, bool enabled);
void GetTrackDimensions(Track track, Fixed* width, Fixed* height);
// The track's duration in movie units.
TimeValue GetTrackDuration(Track track);

// Adds a reference from `track` to `refTrack` of type `refType` ('hint' from
// a hint track to the track it hints); `addedIndex` (may be null) receives
// its 1-based index among the references of that type.
[[nodiscard]] OSErr AddTrackReference(Track track, Track refTrack, OSType refType,
                                      long* addedIndex);
// The track referred to by the `index`-th (1-based) reference of `refType`;
// null when absent.
Track GetTrackReference(Track track, OSType refType, long index);
long GetTrackReferenceCount(Track track, OSType refType);

// ---- Media

// The track's media, made with the given type and time scale. A track has at
// most one media: -50 (null) when it already has one or `scale` is not
// positive.
Media NewTrackMedia(Track track, OSType mediaType, TimeScale scale);
Media GetTrackMedia(Track track);
TimeScale GetMediaTimeScale(Media media);
OSType GetMediaType(Media media);
// The media's duration in media units.
TimeValue GetMediaDuration(Media media);
long GetMediaSampleCount(Media media);
long GetMediaSampleDescriptionCount(Media media);
// A copy of the description at 1-based `index`.
[[nodiscard]] OSErr GetMediaSampleDescription(Media media, long index, SampleDescription* out);

// Adds a sample description; `index` receives its 1-based index.
[[nodiscard]] OSErr AddMediaSampleDescription(Media media, const SampleDescription& description,
                                              long* index);

// Appends one sample whose bytes are `size` bytes at `offset` in `source`,
// lasting `duration` media units, decoded with the description at
// `descriptionIndex` (1-based). `sampleFlags` 0 marks a sync (key) sample,
// mediaSampleNotSync one that depends on earlier ones. `sampleTime` (may be
// null) receives the media time at which it starts. The bytes are not
// copied: the sample refers to the source, which it keeps alive.
//
// To build a track from frames (what the image importer does):
//     Track t = NewMovieTrack(movie, width << 16, height << 16, 0);
//     Media m = NewTrackMedia(t, VideoMediaType, scale);
//     long d; AddMediaSampleDescription(m, MakeRawVideoDescription(w, h), &d);
//     for each frame: spool->Append(...) then
//         AddMediaSampleReference(m, spool, offset, size, duration, d, 0, nullptr);
//     InsertMediaIntoTrack(t, atTime, 0, GetMediaDuration(m), fixed1);
// The movie's duration grows by the inserted media's duration (in movie
// units).
[[nodiscard]] OSErr AddMediaSampleReference(Media media, const DataSourceRef& source,
                                            std::uint64_t offset, std::uint32_t size,
                                            TimeValue duration, long descriptionIndex,
                                            std::int16_t sampleFlags, TimeValue* sampleTime);
// The same for bytes in memory: they are copied into a memory source of the
// media's own (fine for small samples; importers use a spool source).
[[nodiscard]] OSErr AddMediaSample(Media media, const void* data, std::uint32_t size,
                                   TimeValue duration, long descriptionIndex,
                                   std::int16_t sampleFlags, TimeValue* sampleTime);

// Inserts [mediaTime, mediaTime + mediaDuration) of the track's media into
// its edit list at movie time `trackStart` (movie units; -1 = the track's
// end), at `mediaRate` (16.16; fixed1 normal). What lay at and after
// `trackStart` moves later.
[[nodiscard]] OSErr InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime,
                                         TimeValue mediaDuration, Fixed mediaRate);

// The media time shown at movie time `movieTime` on the track, and the
// 0-based index of that sample; false when nothing is shown then (an empty
// segment, past the end, no media).
bool TrackSampleAtMovieTime(Track track, TimeValue64 movieTime, TimeValue64* mediaTime,
                            std::size_t* sampleIndex);

// ---- User data

UserData GetMovieUserData(Movie movie);
// Items of one type are numbered from 1; index 0 is taken as 1.
long CountUserDataType(UserData userData, OSType type);
// Copies the item into `data`, which holds `size` bytes: -2026 when there is
// no such item, -50 when the item is smaller than `size`; with a larger
// item the first `size` bytes are copied.
[[nodiscard]] OSErr GetUserDataItem(UserData userData, void* data, long size, OSType type,
                                    long index);
// The whole item. (Handle versions of these calls belong to the memory
// module and are built on these byte versions.)
[[nodiscard]] OSErr GetUserDataBytes(UserData userData, std::vector<std::uint8_t>* out, OSType type,
                                     long index);
// Replaces the item's bytes; index one past the last item of the type (or
// 1 when there is none) adds it.
[[nodiscard]] OSErr SetUserDataItem(UserData userData, const void* data, long size, OSType type,
                                    long index);
// Appends an item of `type` after the last item.
[[nodiscard]] OSErr AddUserDataBytes(UserData userData, const void* data, long size, OSType type);
[[nodiscard]] OSErr RemoveUserData(UserData userData, OSType type, long index);
// The type after `type` in item order (0 gives the first); 0 when none.
OSType GetNextUserDataType(UserData userData, OSType type);
