// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "quicktime/controller/controller_object.h"
#include "quicktime/draw/movie_drawing.h"
#include "quicktime/events/native_events.h"
#include "quicktime/movie/movie_edits.h"
#include "quicktime/movie/movies.h"
#include "quicktime/sound/movie_sound.h"
#include "win/message_api.h"
#include "win/window_api.h"

namespace {

// Carries out the movie controller's actions and the calls that applications make on it. Events
// enter through MCIsPlayerEvent and direct calls through MCDoAction and its relatives; actions
// pass through Dispatch, which asks the application's filter first, and then Handle, which changes
// the movie or the controller's settings. `bounds`, `apartBar`, `attached` and `visible` together
// describe where the bar is, and the calls that change them redraw and then report the new size as
// an action of its own. The controller stops its movie when it goes away but does not dispose of
// it.
template <typename T>
T ValueOf(void* params) {
    // The value is packed into the pointer's own bits, so `params` is not an address here and null
    // simply means zero or false.
    return static_cast<T>(reinterpret_cast<std::intptr_t>(params));
}

// T comes from the value passed in and sets how many bytes are written, so the caller's variable
// must have that very type.
template <typename T>
bool Put(void* params, T value) {
    if (params == nullptr) return false;
    *static_cast<T*>(params) = value;
    return true;
}

// Multiplying before dividing keeps the fraction: 90 at a scale of 30 becomes 1800 in a movie
// scale of 600. A scale of zero or less is read as the movie's own, which also keeps the division
// away from zero.
TimeValue InMovieScale(Movie movie, const TimeRecord& record) {
    const TimeScale scale = GetMovieTimeScale(movie);
    if (record.scale <= 0 || record.scale == scale) return static_cast<TimeValue>(record.value);
    return static_cast<TimeValue>(record.value * scale / record.scale);
}

// Rectangles hold 16-bit coordinates; a sum such as 32760 + 20 stops at 32767 instead of turning
// negative.
std::int16_t Clamp16(int value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

}  // namespace

// Gives null for a handle that has no controller behind it. Callers also compare the result with
// the object they held, to notice that a filter closed the controller during a Dispatch.
MovieControllerObject* ControllerOf(MovieController controller) {
    return ComponentImplementationOf<MovieControllerObject>(controller);
}

// The movie may be null because the component makes the object before NewMovieController assigns
// one. The undo state belongs to the controller and goes with it.
MovieControllerObject::~MovieControllerObject() {
    WithdrawParts();
    StopTimer();
    if (movie != nullptr) StopMovieSound(movie);
    if (movie != nullptr && GetMovieRate(movie) != 0) StopMovie(movie);
    if (undoState != nullptr) DisposeMovieEditState(undoState);
}

// An attached bar is worked out anew from the movie's box, so it follows the movie; a detached one
// stays where `apartBar` says.
Rect MovieControllerObject::BarRect() const {
    if (!attached) return apartBar;
    Rect box;
    GetMovieBox(movie, &box);
    return Rect{box.bottom, bounds.left, Clamp16(box.bottom + kBarHeight), bounds.right};
}

BarLayout MovieControllerObject::Layout() const {
    return LayoutBar(BarRect(), flags, !EmptyRect(&growBounds));
}

// With a bar 16 high, a rectangle from 0 to 256 gives the movie 0 to 240. One shorter than the bar
// leaves the movie no height, and `bounds` then reaches below the rectangle asked for.
void MovieControllerObject::PlaceMovie(const Rect& r) {
    // The movie fills the rectangle above the bar.
    const int barHeight = BarBelowMovie() ? kBarHeight : 0;
    const Rect box{r.top, r.left, Clamp16(std::max<int>(r.top, r.bottom - barHeight)), r.right};
    SetMovieBox(movie, &box);
    bounds = r;
    bounds.bottom = Clamp16(box.bottom + barHeight);
}

// A filter that returns true has dealt with the action: Handle does not run and the caller gets
// noErr.
OSErr MovieControllerObject::Dispatch(mcAction action, void* params) {
    if (filter != nullptr && filter(self, action, params, refCon)) return noErr;
    if (ControllerOf(self) != this) return noErr;  // the filter disposed of the controller
    return Handle(action, params);
}

// What `params` means depends on the action: a value in the pointer itself, read with ValueOf, or
// the address of one. Actions that need an address refuse null with paramErr, as does an action
// not listed here.
OSErr MovieControllerObject::Handle(mcAction action, void* params) {
    switch (action) {
        case mcActionIdle:
            Idle();
            return noErr;
        case mcActionDraw:
            DrawAll();
            return noErr;
        case mcActionActivate:
        case mcActionDeactivate:
            active = action == mcActionActivate;
            DrawBarPart(false);
            return noErr;
        case mcActionMouseDown:
            if (params == nullptr) return paramErr;
            // Mouse presses share `keyUsed` with the keys, though MCIsPlayerEvent reads it back
            // for keys alone.
            keyUsed = MouseDown(*static_cast<const EventRecord*>(params));
            return noErr;
        case mcActionKey:
            if (params == nullptr) return paramErr;
            keyUsed = Key(*static_cast<const EventRecord*>(params));
            return noErr;
        case mcActionPlay:
            return Play(ValueOf<Fixed>(params));
        case mcActionPrerollAndPlay:
            // The current frame is brought up before the movie starts; the rest is the same as
            // mcActionPlay.
            DrawFrameIfChanged(true);
            return Play(ValueOf<Fixed>(params));
        case mcActionGoToTime:
            if (params == nullptr) return paramErr;
            GoTo(InMovieScale(movie, *static_cast<const TimeRecord*>(params)));
            return noErr;
        case mcActionSetVolume:
            if (params == nullptr) return paramErr;
            SetMovieVolume(movie, *static_cast<const std::int16_t*>(params));
            // The sound is given just the movie, so the new volume has to be stored there first.
            UpdateMovieSoundVolume(movie);
            DrawBarPart(false);
            return noErr;
        case mcActionGetVolume:
            return Put(params, GetMovieVolume(movie)) ? noErr : paramErr;
        case mcActionSetVolumeStep:
            volumeStep = ValueOf<std::int16_t>(params);
            return noErr;
        case mcActionStep:
            Step(ValueOf<long>(params), false);
            return noErr;
        case mcActionSetLooping:
            looping = ValueOf<bool>(params);
            // The last argument is the mask of hints to change, so looping and palindrome can be
            // switched without touching each other.
            SetMoviePlayHints(movie, looping ? hintsLoop : 0, hintsLoop);
            return noErr;
        case mcActionGetLooping:
            return Put(params, looping) ? noErr : paramErr;
        case mcActionSetLoopIsPalindrome:
            palindrome = ValueOf<bool>(params);
            SetMoviePlayHints(movie, palindrome ? hintsPalindrome : 0, hintsPalindrome);
            return noErr;
        case mcActionGetLoopIsPalindrome:
            return Put(params, palindrome) ? noErr : paramErr;
        case mcActionSetGrowBoxBounds:
            if (params == nullptr) return paramErr;
            // An empty rectangle takes the grow box out of the bar's layout and lifts the limit on
            // resizing.
            growBounds = *static_cast<const Rect*>(params);
            DrawBarPart(false);
            return noErr;
        case mcActionControllerSizeChanged:
            return noErr;  // a report for the filter
        case mcActionSetSelectionBegin:
            if (params == nullptr) return paramErr;
            // Nothing is selected yet: the beginning waits until the duration arrives. Begin 100
            // followed by duration 50 selects 100 to 150.
            pendingSelectionBegin = InMovieScale(movie, *static_cast<const TimeRecord*>(params));
            return noErr;
        case mcActionSetSelectionDuration: {
            if (params == nullptr) return paramErr;
            TimeValue begin = 0, ignored = 0;
            GetMovieSelection(movie, &begin, &ignored);
            if (pendingSelectionBegin >= 0) begin = pendingSelectionBegin;
            // The waiting beginning serves once; a later duration on its own keeps the selection's
            // current beginning.
            pendingSelectionBegin = -1;
            SetMovieSelection(movie, begin,
                              InMovieScale(movie, *static_cast<const TimeRecord*>(params)));
            DrawBarPart(true);
            return noErr;
        }
        case mcActionGetSelectionBegin:
        case mcActionGetSelectionDuration: {
            if (params == nullptr) return paramErr;
            TimeValue begin = 0, length = 0;
            GetMovieSelection(movie, &begin, &length);
            auto* record = static_cast<TimeRecord*>(params);
            // Both values are in the movie's time scale, which goes into the record with them.
            record->value = action == mcActionGetSelectionBegin ? begin : length;
            record->scale = GetMovieTimeScale(movie);
            record->base = nullptr;
            return noErr;
        }
        case mcActionSetKeysEnabled:
            keysEnabled = ValueOf<bool>(params);
            return noErr;
        case mcActionGetKeysEnabled:
            return Put(params, keysEnabled) ? noErr : paramErr;
        case mcActionSetPlaySelection:
            playSelectionOnly = ValueOf<bool>(params);
            return noErr;
        case mcActionGetPlaySelection:
            return Put(params, playSelectionOnly) ? noErr : paramErr;
        case mcActionSetUseBadge:
            useBadge = ValueOf<bool>(params);
            DrawAll();
            return noErr;
        case mcActionGetUseBadge:
            return Put(params, useBadge) ? noErr : paramErr;
        case mcActionSetFlags:
            flags = ValueOf<std::int32_t>(params);
            DrawBarPart(false);
            return noErr;
        case mcActionGetFlags:
            return Put(params, static_cast<long>(flags)) ? noErr : paramErr;
        case mcActionMovieClick:
            // MouseDown sends clicks here as an action, so a filter can keep a click from starting
            // or stopping the movie.
            TogglePlay();
            return noErr;
        case mcActionMovieEdited:
            Edited();
            return noErr;
        case mcActionSetDragEnabled:
            dragEnabled = ValueOf<bool>(params);
            return noErr;
        default:
            return paramErr;
    }
}

// The caller's current port decides which window the controller lives in, so it must be set before
// this call. Null comes back when an argument is null or the component cannot be opened.
MovieController NewMovieController(Movie movie, const Rect* movieRect, std::int32_t someFlags) {
    if (movie == nullptr || movieRect == nullptr) return nullptr;
    MovieController controller = OpenDefaultComponent(MovieControllerComponentType, 0);
    MovieControllerObject* object = ControllerOf(controller);
    if (object == nullptr) return nullptr;
    object->self = controller;
    object->movie = movie;
    GetPort(&object->port);
    object->window = static_cast<HWND>(GetPortNativeWindow(object->port));
    object->creationFlags = someFlags;
    object->visible = (someFlags & mcNotVisible) == 0;
    object->useBadge = (someFlags & mcWithBadge) != 0;
    SetMovieGWorld(movie, object->port, nullptr);
    Rect box;
    // The box is read before PlaceMovie sets a new one, as the movie's own size is needed below.
    GetMovieBox(movie, &box);
    Rect place = *movieRect;
    if (someFlags & mcTopLeftMovie && !(someFlags & mcScaleMovieToFit)) {
        // The movie keeps its size at the rectangle's top left.
        place.right = Clamp16(place.left + (box.right - box.left));
        place.bottom = Clamp16(place.top + (box.bottom - box.top) +
                               (object->BarBelowMovie() ? kBarHeight : 0));
    }
    object->PlaceMovie(place);
    object->drawnPlaying = object->IsPlaying();
    return controller;
}

void DisposeMovieController(MovieController controller) {
    if (ControllerOf(controller) != nullptr) (void)CloseComponent(controller);
}

// Returns 1 for a press on the movie or its shown bar and for a key the controller used. Idle,
// update and activate events give 0 even after they were acted on, so the application can go on
// handling them.
long MCIsPlayerEvent(MovieController controller, const EventRecord* event) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr || event == nullptr) return 0;
    // Window handles carry 32 significant bits, also in 64-bit programs, so the shortened value
    // still identifies the window.
    const auto ourWindow = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(c->window));
    switch (event->what) {
        case nullEvent:
            (void)c->Dispatch(mcActionIdle, nullptr);
            return 0;
        case updateEvt:
            if (event->message != ourWindow) return 0;
            BeginUpdate(c->port);
            (void)c->Dispatch(mcActionDraw, c->port);
            // A filter may have closed the controller during the draw; `c` must then not be read,
            // not even for its port.
            if (ControllerOf(controller) == c) EndUpdate(c->port);
            return 0;
        case activateEvt:
            if (event->message != ourWindow) return 0;
            (void)c->Dispatch(
                (event->modifiers & activeFlag) ? mcActionActivate : mcActionDeactivate, nullptr);
            return 0;
        case mouseDown: {
            Point local = event->where;
            POINT p{local.h, local.v};
            // The event holds screen coordinates, while the movie's box and the bar are in the
            // window's.
            if (c->window != nullptr) ScreenToClient(c->window, &p);
            local = Point{static_cast<std::int16_t>(p.y), static_cast<std::int16_t>(p.x)};
            Rect box;
            GetMovieBox(c->movie, &box);
            const Rect bar = c->BarRect();
            if (!PtInRect(local, &box) && !(c->BarShown() && PtInRect(local, &bar))) return 0;
            if (c->BadgeShown()) {
                const Rect badge = c->BadgeRect();
                // A press on the badge brings the bar back and ends there, so it does not also
                // start the movie.
                if (PtInRect(local, &badge)) {
                    (void)MCSetVisible(controller, true);
                    return 1;
                }
            }
            c->keyUsed = false;
            (void)c->Dispatch(mcActionMouseDown, const_cast<EventRecord*>(event));
            return 1;
        }
        case keyDown:
        case autoKey:
            if (!c->keysEnabled || !c->active) return 0;
            // Cleared first because a filter may take the action before Handle sets it, and an
            // earlier key's answer would otherwise be returned.
            c->keyUsed = false;
            (void)c->Dispatch(mcActionKey, const_cast<EventRecord*>(event));
            // The lookup comes before `keyUsed` is read, since the filter may have closed the
            // controller.
            return ControllerOf(controller) == c && c->keyUsed ? 1 : 0;
        default:
            return 0;
    }
}

OSErr MCDoAction(MovieController controller, mcAction action, void* params) {
    MovieControllerObject* c = ControllerOf(controller);
    return c != nullptr ? c->Dispatch(action, params) : paramErr;
}

OSErr MCSetActionFilterWithRefCon(MovieController controller,
                                  MCActionFilterWithRefConProcPtr filter, long refCon) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr) return paramErr;
    c->filter = filter;
    c->refCon = refCon;
    return noErr;
}

OSErr MCGetControllerBoundsRect(MovieController controller, Rect* bounds) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr || bounds == nullptr) return paramErr;
    *bounds = c->bounds;
    return noErr;
}

OSErr MCSetControllerBoundsRect(MovieController controller, const Rect* bounds) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr || bounds == nullptr) return paramErr;
    // Reversed rectangles are refused, but empty ones pass and are grown to the bar's height below
    // if a bar is under the movie.
    if (bounds->right < bounds->left || bounds->bottom < bounds->top) return paramErr;
    const Rect before = c->bounds;
    if (!c->attached) {
        // A detached controller is its bar alone: it moves and widens, the
        // movie stays.
        if (bounds->bottom - bounds->top != kBarHeight) return controllerHasFixedHeight;
        // The old bar is erased while `apartBar` still tells where it was.
        c->EraseBar();
        c->apartBar = *bounds;
        c->bounds = *bounds;
        c->DrawBarPart(false);
        // The size change is reported last, when the new place is stored and drawn, and not at all
        // if nothing moved.
        if (!(c->bounds == before)) return c->Dispatch(mcActionControllerSizeChanged, nullptr);
        return noErr;
    }
    Rect place = *bounds;
    if (c->BarBelowMovie() && place.bottom - place.top < kBarHeight)
        place.bottom = Clamp16(place.top + kBarHeight);
    c->PlaceMovie(place);
    // FrameIndexAt gives a sample index or -1, so -2 equals neither.
    c->drawnFrame = -2;
    c->DrawAll();
    if (!(c->bounds == before)) return c->Dispatch(mcActionControllerSizeChanged, nullptr);
    return noErr;
}

long MCGetVisible(MovieController controller) {
    MovieControllerObject* c = ControllerOf(controller);
    return c != nullptr && c->visible ? 1 : 0;
}

OSErr MCSetVisible(MovieController controller, bool visible) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr) return paramErr;
    // Asking for the present state does nothing and sends no report.
    if (c->visible == visible) return noErr;
    Rect box;
    GetMovieBox(c->movie, &box);
    // Erasing comes before `visible` changes, while the bar still counts as shown.
    if (!visible) c->EraseBar();
    c->visible = visible;
    if (c->attached) c->bounds.bottom = Clamp16(box.bottom + (c->BarBelowMovie() ? kBarHeight : 0));
    c->DrawAll();
    return c->Dispatch(mcActionControllerSizeChanged, nullptr);
}

long MCIsControllerAttached(MovieController controller) {
    MovieControllerObject* c = ControllerOf(controller);
    return c != nullptr && c->attached ? 1 : 0;
}

OSErr MCSetControllerAttached(MovieController controller, bool attach) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr) return paramErr;
    if (c->attached == attach) return noErr;
    Rect box;
    GetMovieBox(c->movie, &box);
    if (attach) {
        // The bar comes back below the movie, as wide as the movie.
        c->EraseBar();
        c->attached = true;
        c->bounds =
            Rect{box.top, box.left, Clamp16(box.bottom + (c->visible ? kBarHeight : 0)), box.right};
    } else {
        // The bar stays where it is, now apart from the movie.
        c->apartBar = c->BarRect();
        // BarRect has to be read before this: once detached it returns `apartBar`, the very
        // rectangle being set.
        c->attached = false;
        c->bounds = c->apartBar;
    }
    c->DrawAll();
    return c->Dispatch(mcActionControllerSizeChanged, nullptr);
}

OSErr MCActivate(MovieController controller, WindowPtr /*window*/, bool activate) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr) return paramErr;
    return c->Dispatch(activate ? mcActionActivate : mcActionDeactivate, nullptr);
}

OSErr MCEnableEditing(MovieController controller, bool enabled) {
    MovieControllerObject* c = ControllerOf(controller);
    if (c == nullptr) return paramErr;
    c->editing = enabled;
    return noErr;
}

long MCIsEditingEnabled(MovieController controller) {
    MovieControllerObject* c = ControllerOf(controller);
    return c != nullptr && c->editing ? 1 : 0;
}

OSErr MCIdle(MovieController controller) { return MCDoAction(controller, mcActionIdle, nullptr); }

OSErr MCDraw(MovieController controller, WindowPtr window) {
    // The window goes along for the filter to see; Handle draws without looking at it.
    return MCDoAction(controller, mcActionDraw, window);
}

// A controller has one movie, at index 0; any other index gives null.
Movie MCGetIndMovie(MovieController controller, std::int16_t index) {
    MovieControllerObject* c = ControllerOf(controller);
    return c != nullptr && index == 0 ? c->movie : nullptr;
}

// Must run before NewMovieController, which opens the component by this type. Each opening makes a
// fresh object, still without a movie.
void RegisterMovieControllerComponent() {
    ComponentDescription description;
    description.componentType = MovieControllerComponentType;
    description.componentSubType = 0;
    description.componentManufacturer = kEngineManufacturer;
    RegisterComponent(description, "Standard movie controller", "Plays and edits a movie",
                      [] { return std::make_unique<MovieControllerObject>(); });
}
