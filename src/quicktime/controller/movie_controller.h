// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/components/components.h"
#include "quicktime/controller/controller_actions.h"
#include "quicktime/events/event_record.h"
#include "quicktime/movie/movie_types.h"
#include "quicktime/toolbox/quickdraw.h"

// The standard movie controller ('play' component): shows a movie in the
// current port with a bar below it, plays it in real time from a timer of
// the port's window, and edits it with one level of undo. Every call checks
// the controller: a value that is not an open controller answers -50 (or
// nothing) and changes nothing.
using MovieController = ComponentInstance;

// Refusals of a controller rectangle.
inline constexpr OSErr controllerBoundsNotExact = -9996;
inline constexpr OSErr controllerHasFixedHeight = -9998;

// Called for every action the controller carries out, with the action's
// parameter and the reference value; true means the filter handled it and
// the controller skips its own handling.
using MCActionFilterWithRefConProcPtr = bool (*)(MovieController controller, mcAction action,
                                                 void* params, long refCon);

// A controller for `movie` in the current port, which must be a window's
// port or an offscreen one. With mcTopLeftMovie the movie keeps its size at
// the top left of `movieRect`; with mcScaleMovieToFit it fills the
// rectangle above the bar. Null for a missing movie or rectangle.
MovieController NewMovieController(Movie movie, const Rect* movieRect, std::int32_t someFlags);
// Stops the movie's playback by this controller; the movie stays.
void DisposeMovieController(MovieController controller);

// Offers an event; 1 when the controller took it (a press on the movie or
// bar, a key it uses), 0 otherwise. Null events are its idle time; update
// events of its window redraw it; activate events (de)activate it.
long MCIsPlayerEvent(MovieController controller, const EventRecord* event);

// Carries out an action (controller_actions.h for the parameters).
[[nodiscard]] OSErr MCDoAction(MovieController controller, mcAction action, void* params);

// Installs the action filter (null removes it).
[[nodiscard]] OSErr MCSetActionFilterWithRefCon(MovieController controller,
                                                MCActionFilterWithRefConProcPtr filter,
                                                long refCon);

// The controller's rectangle: the movie and, while attached and visible, the
// bar below it. Setting it places the movie in it (scaled to its width and
// the height above the bar) and tells the filter (action 26).
[[nodiscard]] OSErr MCGetControllerBoundsRect(MovieController controller, Rect* bounds);
[[nodiscard]] OSErr MCSetControllerBoundsRect(MovieController controller, const Rect* bounds);
// 1 when the bar is shown, 0 when hidden.
long MCGetVisible(MovieController controller);
[[nodiscard]] OSErr MCSetVisible(MovieController controller, bool visible);
// 1 when the bar is attached below the movie.
long MCIsControllerAttached(MovieController controller);
// Detaching leaves the bar where it is, apart from the movie: the
// controller's rectangle is then the bar's alone, and setting it moves the
// bar (its height stays 16, else -9998) while the movie stays. Attaching
// puts the bar below the movie again, as wide as the movie. Both tell the
// filter (action 26).
[[nodiscard]] OSErr MCSetControllerAttached(MovieController controller, bool attach);
// Activates the controller for `window` (its port) or deactivates it; an
// inactive controller takes no keys.
[[nodiscard]] OSErr MCActivate(MovieController controller, WindowPtr window, bool activate);
// The information flags (mcInfo...).
[[nodiscard]] OSErr MCGetControllerInfo(MovieController controller, std::int32_t* someFlags);
[[nodiscard]] OSErr MCEnableEditing(MovieController controller, bool enabled);
long MCIsEditingEnabled(MovieController controller);

// Idle time and drawing, as the idle and draw actions do them.
[[nodiscard]] OSErr MCIdle(MovieController controller);
[[nodiscard]] OSErr MCDraw(MovieController controller, WindowPtr window);

// Editing the selection, each with one level of undo (the previous one is
// forgotten). Cut and copy answer a new movie referring to the same data
// (the caller disposes of it); paste with a null source takes the scrap;
// paste replaces the selection, or inserts at the current time when it is
// empty, and then selects what was pasted. The movie's progress procedure
// is told of paste (4), copy (6) and cut (7), and can stop them (nothing
// changes then). Without editing enabled nothing changes.
Movie MCCut(MovieController controller);
Movie MCCopy(MovieController controller);
[[nodiscard]] OSErr MCPaste(MovieController controller, Movie source);
[[nodiscard]] OSErr MCClear(MovieController controller);
// Restores the movie's content, edit lists and selection from before the
// last edit; afterwards nothing is left to undo.
[[nodiscard]] OSErr MCUndo(MovieController controller);

// Enables and disables the edit items of `menu` (a menu of the window
// layer, HMENU; item numbers mcMenu...) and sets their texts for the
// modifier keys (optionKey, shiftKey).
[[nodiscard]] OSErr MCSetUpEditMenu(MovieController controller, std::int32_t modifiers, void* menu);
// The text of edit item `item` for those modifiers, as a counted string.
[[nodiscard]] OSErr MCGetMenuString(MovieController controller, std::int32_t modifiers,
                                    std::int16_t item, unsigned char* text);

// The controller's movie (index 0), or null.
Movie MCGetIndMovie(MovieController controller, std::int16_t index);

// Registers the 'play' component (done by the component registry).
void RegisterMovieControllerComponent();
