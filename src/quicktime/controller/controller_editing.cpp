// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "quicktime/controller/controller_object.h"
#include "quicktime/movie/movie_edits.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movie_progress.h"
#include "quicktime/movie/movies.h"
#include "quicktime/scrap/movie_scrap.h"
#include "quicktime/sound/movie_sound.h"
#include "win/menu_api.h"
#include "win/win_styles.h"

// Editing the selection with one level of undo. An edit is told to the
// movie's progress procedure as its own operation (paste 4, copy 6, cut 7);
// the engine's calls underneath are not reported again, so the procedure
// sees one operation.

namespace {

// The movie's progress procedure, held back while an edit reports itself.
class QuietProgress {
  public:
    // Saves the procedure and its refcon but clears only the procedure, which is enough to leave
    // the engine nothing to report to.
    explicit QuietProgress(Movie movie)
        : movie_(movie), proc_(movie->progressProc), refcon_(movie->progressRefcon) {
        movie_->progressProc = nullptr;
    }
    // Runs on every way out of the scope, so an early return cannot leave the movie without its
    // procedure.
    ~QuietProgress() {
        movie_->progressProc = proc_;
        movie_->progressRefcon = refcon_;
    }
    // A copy would put the procedure back a second time, at the end of its own lifetime.
    QuietProgress(const QuietProgress&) = delete;
    QuietProgress& operator=(const QuietProgress&) = delete;

  private:
    Movie movie_;
    MovieProgressProcPtr proc_;
    long refcon_;
};

// A selection of zero length is only a position in the movie and counts as none, so cut, copy and
// clear have nothing to work on.
bool HasSelection(Movie movie) {
    TimeValue begin = 0, length = 0;
    GetMovieSelection(movie, &begin, &length);
    return length > 0;
}

// Runs `edit` as operation `operation` of the movie's progress procedure
// (0: told to none),
// keeping the state before it for undo (when `undoable`). A stop by the
// procedure before or after the edit leaves the movie as it was.
template <typename Edit>
OSErr RunEdit(MovieControllerObject& c, std::int16_t operation, const char* undoName, Edit&& edit) {
    // The state must be taken before anything changes. A null `undoName` marks an operation that
    // leaves the movie alone, such as copy, and needs no state.
    MovieEditState before = undoName != nullptr ? NewMovieEditState(c.movie) : nullptr;
    // Without a state to go back to the edit is refused here, before the sound is stopped or the
    // movie touched.
    if (undoName != nullptr && before == nullptr) return GetMoviesError();
    // The sound reads the samples an edit changes; Edited() starts it again.
    if (undoName != nullptr) c.StopSound();
    // Stays empty for operation 0, and `err` then starts as noErr, so the edit runs unreported.
    std::optional<MovieProgress> progress;
    if (operation != 0) progress.emplace(c.movie, operation);
    OSErr err = progress ? progress->Begin() : noErr;
    if (err == noErr) {
        {
            // The inner block ends the hold before Update, so the procedure is back in place when
            // the operation reports its end.
            QuietProgress quiet(c.movie);
            err = edit();
        }
        if (err == noErr && progress) err = progress->Update(1, 1);
        // Reached by a failed edit and by a stop from Update after a successful one. When Begin
        // fails the edit has not run, so there is nothing to put back.
        if (err != noErr && before != nullptr) (void)UseMovieEditState(c.movie, before);
    }
    // A failed edit drops only its own state, and a copy has none; in both cases the undo kept
    // from an earlier edit stays usable.
    if (err != noErr || before == nullptr) {
        if (before != nullptr) DisposeMovieEditState(before);
        return err;
    }
    // One level of undo: the older state is released before its pointer is overwritten. `undoName`
    // is kept as a bare pointer, so callers must pass a string that outlives the controller, as
    // the literals here do.
    if (c.undoState != nullptr) DisposeMovieEditState(c.undoState);
    c.undoState = before;
    c.undoName = undoName;
    return noErr;
}

// Writes a length byte followed by the characters, without a terminating zero: "Cut" becomes 3,
// 'C', 'u', 't'. Longer words are cut at 255, the most the length byte can hold, so `text` needs
// room for up to 256 bytes.
void CopyText(unsigned char* text, const std::string& words) {
    const std::size_t length = std::min<std::size_t>(words.size(), 255);
    text[0] = static_cast<unsigned char>(length);
    std::memcpy(text + 1, words.data(), length);
}

}  // namespace

void MovieControllerObject::Edited() {
    // The rate survives the edit but the time may not. Without a new anchor the next Idle would
    // reckon on from the time before the edit.
    if (IsPlaying()) {
        AnchorClock();
        StartSound();
    }
    // An edit that gives the movie another box (the first paste into an
    // empty movie, or its undo) takes the bar along below it: the
    // controller's size changes, and the filter hears of it as after a
    // resize, so that a window can fit itself to the movie. A detached bar
    // stays where it is.
    const Rect before = bounds;
    if (attached) {
        Rect box;
        GetMovieBox(movie, &box);
        // A hidden bar takes no room, so the bounds are then just the movie's box.
        const int barHeight = BarBelowMovie() ? kBarHeight : 0;
        // The sum is made in int and capped before it is narrowed to 16 bits: a bottom of 32760
        // plus 16 is 32776, which would otherwise wrap to -32760.
        bounds =
            Rect{box.top, box.left,
                 static_cast<std::int16_t>(std::min(box.bottom + barHeight, 32767)), box.right};
    }
    DrawAll();
    if (!(bounds == before)) (void)Dispatch(mcActionControllerSizeChanged, nullptr);
}

// Passes no undo name, so copying neither stops the sound nor replaces the undo state. The caller
// owns the movie returned.
Movie MCCopy(MovieController controller) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr || !c->editing || !HasSelection(c->movie)) return nullptr;
    Movie copy = nullptr;
    (void)RunEdit(*c, progressOpCopy, nullptr, [&] {
        copy = CopyMovieSelection(c->movie);
        return copy != nullptr ? noErr : GetMoviesError();
    });
    return copy;
}

Movie MCCut(MovieController controller) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr || !c->editing || !HasSelection(c->movie)) return nullptr;
    Movie cut = nullptr;
    const OSErr err = RunEdit(*c, progressOpCut, "Cut", [&] {
        cut = CutMovieSelection(c->movie);
        return cut != nullptr ? noErr : GetMoviesError();
    });
    // `cut` can hold a movie even here, when the procedure stops the operation after the edit has
    // run. The caller gets null and could not release it.
    if (err != noErr) {
        DisposeMovie(cut);  // the movie was put back as it was
        return nullptr;
    }
    (void)c->Dispatch(mcActionMovieEdited, nullptr);
    return cut;
}

OSErr MCPaste(MovieController controller, Movie source) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr) return paramErr;
    if (!c->editing) return noErr;
    // The scrap is read only when no source is given. That movie belongs to this function and is
    // disposed of below; a source passed in stays the caller's.
    Movie fromScrap = source == nullptr ? NewMovieFromScrap(0) : nullptr;
    Movie pasted = source != nullptr ? source : fromScrap;
    if (pasted == nullptr) return noErr;  // nothing to paste
    const OSErr err = RunEdit(*c, progressOpPaste, "Paste", [&] {
        PasteMovieSelection(c->movie, pasted);
        return GetMoviesError();
    });
    DisposeMovie(fromScrap);
    if (err == noErr) (void)c->Dispatch(mcActionMovieEdited, nullptr);
    return err;
}

OSErr MCClear(MovieController controller) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr) return paramErr;
    if (!c->editing || !HasSelection(c->movie)) return noErr;
    // Operation 0 keeps the progress procedure out of it, but the undo name still has the state
    // saved for undo.
    const OSErr err = RunEdit(*c, 0, "Clear", [&] {
        ClearMovieSelection(c->movie);
        return GetMoviesError();
    });
    if (err == noErr) (void)c->Dispatch(mcActionMovieEdited, nullptr);
    return err;
}

OSErr MCUndo(MovieController controller) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr) return paramErr;
    if (!c->editing || c->undoState == nullptr) return noErr;
    c->StopSound();
    const OSErr err = UseMovieEditState(c->movie, c->undoState);
    // The state is used up whether or not the restore succeeded, and none is taken of the movie
    // before it, so a second undo finds nothing and there is no redo.
    DisposeMovieEditState(c->undoState);
    c->undoState = nullptr;
    c->undoName = nullptr;
    if (err == noErr) (void)c->Dispatch(mcActionMovieEdited, nullptr);
    return err;
}

OSErr MCGetControllerInfo(MovieController controller, std::int32_t* someFlags) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr || someFlags == nullptr) return paramErr;
    std::int32_t info = 0;
    // The edit bits depend on editing being enabled, the playback bits below do not. With editing
    // on, a selection, no undo state and no movie on the scrap, this block gives 512 + 2 + 4 + 16
    // = 534.
    if (c->editing) {
        info |= mcInfoEditingEnabled;
        if (c->undoState != nullptr) info |= mcInfoUndoAvailable;
        if (HasSelection(c->movie))
            info |= mcInfoCutAvailable | mcInfoCopyAvailable | mcInfoClearAvailable;
        if (ScrapHasMovie()) info |= mcInfoPasteAvailable;
    }
    if (MovieHasSound(c->movie)) info |= mcInfoHasSound;
    if (c->IsPlaying()) info |= mcInfoIsPlaying;
    if (c->looping) info |= mcInfoIsLooping;
    // Palindrome is reported only together with looping, because EndOrLoop looks at it only when
    // the movie loops.
    if (c->looping && c->palindrome) info |= mcInfoIsInPalindrome;
    *someFlags = info;
    return noErr;
}

OSErr MCGetMenuString(MovieController controller, std::int32_t modifiers, std::int16_t item,
                      unsigned char* text) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr || text == nullptr) return paramErr;
    const bool option = (modifiers & optionKey) != 0;
    const bool shift = (modifiers & shiftKey) != 0;
    switch (item) {
        case mcMenuUndo:
            CopyText(text, c->undoState != nullptr && c->undoName != nullptr
                               ? std::string("Undo ") + c->undoName
                               : std::string("Can't Undo"));
            return noErr;
        case mcMenuCut:
            CopyText(text, "Cut");
            return noErr;
        case mcMenuCopy:
            CopyText(text, "Copy");
            return noErr;
        case mcMenuPaste:
            // Both keys are tested first; otherwise option alone would match and "Add Scaled"
            // could not be reached.
            CopyText(text, option && shift ? "Add Scaled"
                           : option        ? "Add"
                           : shift         ? "Replace"
                                           : "Paste");
            return noErr;
        case mcMenuClear:
            CopyText(text, option ? "Trim" : "Clear");
            return noErr;
        default:
            // An unknown item still leaves a valid empty string for a caller that ignores the
            // error.
            text[0] = 0;
            return paramErr;
    }
}

OSErr MCSetUpEditMenu(MovieController controller, std::int32_t modifiers, void* menu) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr) return paramErr;
    // Stored before the menu is tested, so a call with a null menu still updates the modifiers.
    c->menuModifiers = modifiers;
    if (menu == nullptr) return noErr;
    std::int32_t info = 0;
    (void)MCGetControllerInfo(controller, &info);
    const struct {
        std::int16_t item;
        std::int32_t bit;
    } items[] = {{mcMenuUndo, mcInfoUndoAvailable},
                 {mcMenuCut, mcInfoCutAvailable},
                 {mcMenuCopy, mcInfoCopyAvailable},
                 {mcMenuPaste, mcInfoPasteAvailable},
                 {mcMenuClear, mcInfoClearAvailable}};
    auto* handle = static_cast<HMENU>(menu);
    for (const auto& entry : items) {
        // Item numbers count from 1 and menu positions from 0: Undo (1) is at position 0, Cut (3)
        // at position 2. Position 1 has no entry and is left alone.
        const UINT position = static_cast<UINT>(entry.item - 1);
        EnableMenuItem(handle, position,
                       MF_BYPOSITION | ((info & entry.bit) ? MF_ENABLED : MF_GRAYED));
        unsigned char text[256];
        if (MCGetMenuString(controller, modifiers, entry.item, text) != noErr) continue;
        // The text has no terminating zero, so its length must come from the first byte.
        const std::string words(reinterpret_cast<const char*>(text + 1), text[0]);
        // ModifyMenuA replaces the item's state and identifier along with its text, so the enabled
        // bit is given again and the present identifier is passed back in.
        ModifyMenuA(handle, position,
                    MF_BYPOSITION | MF_STRING | ((info & entry.bit) ? MF_ENABLED : MF_GRAYED),
                    GetMenuItemID(handle, static_cast<int>(position)), words.c_str());
    }
    return noErr;
}
