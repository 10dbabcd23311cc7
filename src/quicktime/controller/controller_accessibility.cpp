// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "quicktime/controller/controller_object.h"
#include "quicktime/movie/movies.h"
#include "win/accessibility_api.h"
#include "win/window_api.h"

// The bar's parts as a screen reader shows them: the window layer keeps
// what the controller last drew and tells the reader what changed.

namespace {

// Describes the drawn bar to the window layer as a list of parts with names, rectangles and state.
// PublishParts takes its rectangles from the Layout() that drawing uses and its state from the
// movie, and builds the whole list anew on each call. DrawBarPart calls it before testing whether
// the bar is shown, so a hidden bar is published too, as the badge or as an empty list.
// WithdrawParts hands over an empty list.
RECT ClientRect(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// "1:02.50": minutes, seconds and hundredths.
std::string TimeText(double seconds) {
    if (seconds < 0) seconds = 0;
    // Rounds to the nearest hundredth before splitting, so a carry reaches the seconds and
    // minutes: 62.5 s is 6250, which gives 6250 / 6000 = 1, 62 % 60 = 02 and 50.
    const long long hundredths = static_cast<long long>(seconds * 100 + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

AccessiblePart Button(AccessibleRole role, const char* name, const Rect& where) {
    AccessiblePart part;
    part.role = role;
    part.name = name;
    part.rect = ClientRect(where);
    return part;
}

}  // namespace

void MovieControllerObject::PublishParts() {
    if (window == nullptr || !IsWindow(window)) return;
    std::vector<AccessiblePart> parts;
    if (BarShown()) {
        const BarLayout layout = Layout();
        AccessiblePart speaker = Button(AccessibleRole::kToggleButton, "Mute", layout.speaker);
        // A negative volume counts as muted, the same test DrawBarPart makes for the look of the
        // bar.
        speaker.checked = GetMovieVolume(movie) < 0;
        parts.push_back(speaker);
        AccessiblePart play = Button(AccessibleRole::kToggleButton, "Play", layout.play);
        play.checked = IsPlaying();
        parts.push_back(play);
        AccessiblePart slider = Button(AccessibleRole::kSlider, "Time", layout.slider);
        // At least 1, so the divisions below never divide by zero; as a double it also keeps
        // fractions: time 1500 at scale 600 reads 2.5 s.
        const double scale = std::max<TimeScale>(1, GetMovieTimeScale(movie));
        slider.value = GetMovieTime(movie, nullptr) / scale;
        slider.maximum = std::max<TimeValue>(0, GetMovieDuration(movie)) / scale;
        slider.valueText = TimeText(slider.value);
        slider.minimumX = SliderLeft(layout);
        slider.maximumX = SliderRight(layout);
        parts.push_back(slider);
        parts.push_back(Button(AccessibleRole::kPushButton, "Step Back", layout.stepBack));
        parts.push_back(Button(AccessibleRole::kPushButton, "Step Forward", layout.stepForward));
    } else if (BadgeShown()) {
        // The badge brings the hidden bar back.
        parts.push_back(Button(AccessibleRole::kPushButton, "Show Controller", BadgeRect()));
    }
    (void)SetWindowAccessibleParts(window, std::move(parts));
}

void MovieControllerObject::WithdrawParts() {
    if (window != nullptr && IsWindow(window)) (void)SetWindowAccessibleParts(window, {});
}
