// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's controls on the real screen: drawn by Qt's style from the
// state the layer holds, read without a message to the control, rendered
// offscreen.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "resources/app_resources.h"
#include "support/scripted_prompter.h"
#include "win/desktop.h"
#include "win/dialog_api.h"
#include "win/message_api.h"
#include "win/null_display.h"
#include "win/qt/control_painter.h"
#include "win/qt/test_application.h"
#include "win/qt/window_painter.h"
#include "win/system_api.h"
#include "win/win32.h"

namespace {

// Messages that reached a subclassed control's procedure.
std::vector<UINT> subclassed;
// The procedure RecordingProc passes messages on to. There is one slot, so one control at a time
// can be subclassed: the test gives a control its own procedure back before it takes the next.
WNDPROC original = nullptr;

// Notes the message and then forwards it, so the control goes on working as it did before it was
// subclassed.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    subclassed.push_back(message);
    return CallWindowProcA(original, window, message, wParam, lParam);
}

// Lets a test compare two pictures of the same spot: Render goes through PaintClientArea,
// StyleReference calls the style directly, and Part cuts both down to kRect, so that the same
// drawing gives equal images.
class ControlPainterTest : public testing::Test {
  protected:
    // Runs before the first fixture object is built. styleSource_ is a QWidget, and Qt needs its
    // application object before a widget can be constructed.
    static void SetUpTestSuite() { EnsureTestApplication(); }

    void SetUp() override {
        // The desktop has to stand before the window calls below. Each test builds a new one, so
        // the class registered further down must not be left over from the test before.
        desktop_ = std::make_unique<DesktopScope>(display_, prompter_);
        RegisterApplicationResources();
        WNDCLASSEXA dialogLike{};
        dialogLike.lpfnWndProc = DefWindowProcA;
        dialogLike.hInstance = GetModuleHandleA(nullptr);
        // This brush gives the surface that Background samples and StyleReference starts from.
        dialogLike.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        dialogLike.lpszClassName = "PainterTestParent";
        ASSERT_NE(RegisterClassExA(&dialogLike), 0);
        // A popup without a border, so its client area is the full 320 by 120, the size of the
        // images in Render and StyleReference.
        parent_ = CreateWindowExA(0, "PainterTestParent", "controls", WS_POPUP | WS_VISIBLE, 0, 0,
                                  320, 120, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
    }

    // Ends the desktop while the display, the prompter and styleSource_ still exist; left to the
    // destructor, styleSource_ would go before it.
    void TearDown() override { desktop_.reset(); }

    // A control of the layer at kRect in the parent's client area.
    HWND Control(const char* className, DWORD style, const char* text = "") {
        // Taking the place from kRect is what makes Part show this control alone. A second control
        // made before the first is destroyed lies on the same spot.
        HWND control = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, kRect.x(),
                                       kRect.y(), kRect.width(), kRect.height(), parent_, nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
        EXPECT_NE(control, nullptr);
        return control;
    }

    // The parent and its controls as the real screen shows them.
    QImage Render() {
        // Paints still waiting in the queue have to be handled first, or the picture would show
        // the controls before their last change.
        PumpMessages();
        QImage image(320, 120, QImage::Format_RGB32);
        // A colour that no test expects: whatever PaintClientArea leaves undrawn stays magenta and
        // fails the comparison.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        PaintClientArea(painter, parent_, styleSource_);
        return image;
    }

    // What the style itself draws at kRect over the parent's surface.
    template <typename Draw>
    QImage StyleReference(Draw draw) {
        PumpMessages();
        QImage image(320, 120, QImage::Format_RGB32);
        QPainter painter(&image);
        // The image is not filled beforehand, so the parent's surface supplies the ground.
        // Half-transparent pixels of the style then blend with the same colours as in Render.
        painter.drawImage(0, 0, *WindowSurface(parent_));
        painter.setClipRect(kRect);
        draw(painter, *styleSource_.style());
        return image;
    }

    // The font the import progress dialog gives its controls.
    HFONT DialogFontForTest() {
        // The dialog is not destroyed here, so it still exists while the test uses the font that
        // one of its controls returned.
        HWND dialog = CreateDialogParamA(
            GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kImportProgressDialogId), nullptr,
            [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        EXPECT_NE(dialog, nullptr);
        return HFONT(SendMessageA(GetDlgItem(dialog, 1000), WM_GETFONT, 0, 0));
    }

    // Moves the origin too: pixel (0, 0) of the part is pixel (20, 30) of the whole image.
    static QImage Part(const QImage& image) { return image.copy(kRect); }

    // The parent's own colour, once it has painted.
    QColor Background() {
        PumpMessages();
        // Pixel (2, 2) lies outside kRect, so a control placed there cannot cover it.
        return WindowSurface(parent_)->pixelColor(2, 2);
    }

    // Covers columns 20 to 259 and rows 30 to 69, well inside the 320 by 120 parent, which leaves
    // bare background on all sides.
    static constexpr QRect kRect{20, 30, 240, 40};
    NullDisplay display_;
    ScriptedPrompter prompter_;
    std::unique_ptr<DesktopScope> desktop_;
    // Not shown by the tests; it supplies the style and palette to both the rendering and the
    // references, so the two cannot differ in theme.
    QWidget styleSource_;
    HWND parent_ = nullptr;
};

// Columns of the middle row where the image differs from `empty`.
double FilledFraction(const QImage& bar, const QImage& empty) {
    // Counts one row instead of an area, since the fill grows sideways. With a width of 240 and 60
    // changed columns the result is 0.25. Both images must have the same size.
    int differing = 0;
    const int y = bar.height() / 2;
    for (int x = 0; x < bar.width(); ++x) differing += bar.pixel(x, y) != empty.pixel(x, y);
    return double(differing) / bar.width();
}

struct ProgressCase {
    const char* name;
    int low;
    int high;
    int position;
    // The expected share of the width, (position - low) / (high - low). For the offset range that
    // is (200 - 100) / (300 - 100) = 0.5.
    double filled;
};

class ProgressBarLook : public ControlPainterTest,
                        public testing::WithParamInterface<ProgressCase> {};

// Checks the bar twice: its filled share against a picture of itself while empty, then the whole
// picture against the style's own drawing.
TEST_P(ProgressBarLook, FillsItsShareOfTheBarAsTheStyleDrawsIt) {
    const ProgressCase& c = GetParam();
    HWND bar = Control(PROGRESS_CLASSA, PBS_SMOOTH);
    // Taken before a range or position is set, so it shows the same control with nothing filled.
    const QImage empty = Part(Render());
    // The range goes first because a progress bar keeps its position within its range: 200 would
    // not survive the default range of 0 to 100.
    SendMessageA(bar, PBM_SETRANGE32, WPARAM(c.low), LPARAM(c.high));
    SendMessageA(bar, PBM_SETPOS, WPARAM(c.position), 0);
    const QImage shown = Part(Render());
    // A tolerance of 0.06 is about 14 of the 240 columns, room for the edges the style draws
    // around the fill.
    EXPECT_NEAR(FilledFraction(shown, empty), c.filled, 0.06);

    QStyleOptionProgressBar option;
    // initFrom also copies the rectangle and state of the hidden widget, so it has to come before
    // the lines that set them.
    option.initFrom(&styleSource_);
    option.rect = kRect;
    option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    // Qt takes a minimum and maximum of 0 for a bar of unknown length and draws it busy. A range
    // without extent therefore becomes 0 to 1 with progress 0, which draws empty.
    option.minimum = c.high > c.low ? c.low : 0;
    option.maximum = c.high > c.low ? c.high : 1;
    option.progress = c.high > c.low ? c.position : 0;
    const QImage reference = StyleReference([&](QPainter& painter, QStyle& style) {
        style.drawControl(QStyle::CE_ProgressBar, &option, &painter, &styleSource_);
    });
    EXPECT_EQ(shown, Part(reference));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressBarLook,
    testing::Values(ProgressCase{"Empty", 0, 100, 0, 0.0}, ProgressCase{"Quarter", 0, 4, 1, 0.25},
                    ProgressCase{"Half", 0, 100, 50, 0.5}, ProgressCase{"Full", 0, 100, 100, 1.0},
                    ProgressCase{"HalfOfAnOffsetRange", 100, 300, 200, 0.5},
                    // A clip of no frames: range 0..0, an empty bar, not a busy one.
                    ProgressCase{"NoRange", 0, 0, 0, 0.0}),
    [](const testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

// The columns that hold ink (pixels other than the background).
struct Ink {
    // Both ends stay at -1 when no pixel differs from the background, and `darkest` is then an
    // invalid colour.
    int left = -1;
    int right = -1;
    QColor darkest;
};

// Compares colours exactly, so even the faintest antialiased pixel counts as ink. The columns are
// relative to the image passed in, here a part cut to kRect.
Ink InkOf(const QImage& image, const QColor& background) {
    Ink ink;
    // One above the highest value a QColor can have, so the first ink pixel is taken as the
    // darkest so far.
    int darkest = 256;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.rgb() == background.rgb()) continue;
            // Rows are scanned from the top, so a lower row can still start further left than the
            // ones before it.
            if (ink.left < 0 || x < ink.left) ink.left = x;
            ink.right = std::max(ink.right, x);
            if (pixel.value() < darkest) {
                darkest = pixel.value();
                ink.darkest = pixel;
            }
        }
    }
    return ink;
}

// Text is antialiased: its darkest pixel comes near the pen's colour.
bool Near(const QColor& a, const QColor& b) {
    // Each channel may be off by up to 23: (0, 0, 0) and (23, 23, 23) are near, (0, 0, 0) and (24,
    // 0, 0) are not.
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

struct TextCase {
    const char* name;
    DWORD style;
    const char* text;
    int where;  // -1 at the left, 0 centred, 1 at the right; 2 no ink at all
};

class StaticTextLook : public ControlPainterTest, public testing::WithParamInterface<TextCase> {};

TEST_P(StaticTextLook, StandsWhereItsStyleAlignsIt) {
    const TextCase& c = GetParam();
    HWND text = Control("STATIC", c.style, c.text);
    SendMessageA(text, WM_SETFONT, WPARAM(DialogFontForTest()), 0);
    const Ink ink = InkOf(Part(Render()), Background());
    // Without ink there is no position or colour to check, so the case ends here.
    if (c.where == 2) {
        EXPECT_EQ(ink.left, -1) << "ink from " << ink.left << " to " << ink.right;
        return;
    }
    // Has to be fatal: the -1 of a missing text would pass the check for left alignment below.
    ASSERT_GE(ink.left, 0) << "no text drawn";
    const int middle = (ink.left + ink.right) / 2;
    if (c.where < 0) {
        EXPECT_LT(ink.left, 4);
    }
    if (c.where == 0) {
        // The centre of the 240 columns is 120, so a middle from 117 to 123 passes.
        EXPECT_NEAR(middle, kRect.width() / 2, 3);
    }
    if (c.where > 0) {
        // The last column is 239; ink has to reach at least column 236, which leaves room for the
        // blank edge of the last letter.
        EXPECT_GT(ink.right, kRect.width() - 5);
    }
    EXPECT_TRUE(
        Near(ink.darkest, styleSource_.palette().color(QPalette::Active, QPalette::WindowText)))
        << ink.darkest.name().toStdString();
}

// A single & marks the letter after it and is not drawn itself, so a text of nothing else leaves
// no ink, just like an empty one.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaticTextLook,
    testing::Values(TextCase{"Left", SS_LEFT, "42%", -1}, TextCase{"Centred", SS_CENTER, "42%", 0},
                    TextCase{"Right", SS_RIGHT, "42%", 1}, TextCase{"Empty", SS_LEFT, "", 2},
                    TextCase{"OnlyAPrefixMark", SS_LEFT, "&", 2}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(ControlPainterTest, StaticTextFollowsItsTextFontAndState) {
    HWND text = Control("STATIC", SS_LEFT, "Importing");
    // The dialog font the control was given is what the style writes with.
    SendMessageA(text, WM_SETFONT, WPARAM(DialogFontForTest()), 0);
    ControlLook look;
    ASSERT_TRUE(GetControlLook(text, &look));
    const QImage reference = StyleReference([&](QPainter& painter, QStyle& style) {
        // The font comes from the look the layer reports, so the reference is written in the font
        // the painter has to work with.
        painter.setFont(look.font);
        style.drawItemText(&painter, kRect,
                           Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap | Qt::TextShowMnemonic,
                           styleSource_.palette(), true, "Importing", QPalette::WindowText);
    });
    EXPECT_EQ(Part(Render()), Part(reference));

    SetWindowTextA(text, "Please wait.");
    // The two texts differ in width, so a painter that kept the old text would leave both right
    // edges in the same column.
    const Ink longer = InkOf(Part(Render()), Background());
    SetWindowTextA(text, "Importing");
    const Ink shorter = InkOf(Part(Render()), Background());
    EXPECT_GT(longer.right, shorter.right);

    EnableWindow(text, FALSE);
    const Ink disabled = InkOf(Part(Render()), Background());
    const QColor disabledText =
        styleSource_.palette().color(QPalette::Disabled, QPalette::WindowText);
    // Guards the check after it: if the palette's enabled and disabled colours were close, a text
    // drawn in the wrong one would pass.
    ASSERT_FALSE(
        Near(disabledText, styleSource_.palette().color(QPalette::Active, QPalette::WindowText)));
    EXPECT_TRUE(Near(disabled.darkest, disabledText)) << disabled.darkest.name().toStdString();
}

// With prefixes read, "&&x&Go" shows four characters, "&xGo"; with SS_NOPREFIX all six are drawn,
// so the ink ends further right.
TEST_F(ControlPainterTest, APrefixMarkIsShownOnlyWithNoPrefix) {
    HWND marked = Control("STATIC", SS_LEFT, "&&x&Go");
    const int withPrefix = InkOf(Part(Render()), Background()).right;
    // The second control takes the same rectangle, so the first has to go or its ink would be
    // measured as well.
    DestroyWindow(marked);
    Control("STATIC", SS_LEFT | SS_NOPREFIX, "&&x&Go");
    const int noPrefix = InkOf(Part(Render()), Background()).right;
    EXPECT_GT(noPrefix, withPrefix) << "the marks take room of their own only with SS_NOPREFIX";
}

struct FrameCase {
    const char* name;
    DWORD style;
    QPalette::ColorRole fill;  // NoRole: the dialog shows through
};

class StaticFrameLook : public ControlPainterTest, public testing::WithParamInterface<FrameCase> {};

// A filled rectangle is judged by its centre pixel. A frame must leave the centre in the parent's
// colour and differ from it at the middle of the left and top edges.
TEST_P(StaticFrameLook, IsDrawnInThePalettesColours) {
    const FrameCase& c = GetParam();
    Control("STATIC", c.style);
    const QImage shown = Part(Render());
    const QPoint centre(kRect.width() / 2, kRect.height() / 2);
    const QPalette palette = styleSource_.palette();
    if (c.fill == QPalette::NoRole) {
        EXPECT_EQ(shown.pixel(centre), Background().rgb());
        EXPECT_NE(shown.pixel(0, centre.y()), Background().rgb()) << "no frame at the left edge";
        EXPECT_NE(shown.pixel(centre.x(), 0), Background().rgb()) << "no frame at the top edge";
    } else {
        EXPECT_EQ(shown.pixel(centre), palette.color(c.fill).rgb());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticFrameLook,
    testing::Values(FrameCase{"BlackRect", SS_BLACKRECT, QPalette::WindowText},
                    FrameCase{"GrayRect", SS_GRAYRECT, QPalette::Dark},
                    FrameCase{"WhiteRect", SS_WHITERECT, QPalette::Base},
                    FrameCase{"BlackFrame", SS_BLACKFRAME, QPalette::NoRole},
                    // Control 1001 of the import progress dialog.
                    FrameCase{"SunkenBlackFrame", SS_BLACKFRAME | SS_SUNKEN, QPalette::NoRole}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

struct ButtonCase {
    const char* name;
    DWORD style;
    bool pressed;
    bool enabled;
};

class PushButtonLook : public ControlPainterTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(PushButtonLook, IsTheStylesButtonInTheLayersState) {
    const ButtonCase& c = GetParam();
    HWND button = Control("BUTTON", c.style, "OK");
    // BM_SETSTATE sets the pushed look without a click, so the button stays down while it is
    // rendered.
    if (c.pressed) SendMessageA(button, BM_SETSTATE, TRUE, 0);
    if (!c.enabled) EnableWindow(button, FALSE);
    const QImage shown = Part(Render());

    ControlLook look;
    ASSERT_TRUE(GetControlLook(button, &look));
    QStyleOptionButton option;
    option.initFrom(&styleSource_);
    option.rect = kRect;
    option.text = "OK";
    // Replaces the state that initFrom took from the widget; a button that is not sunken has to be
    // marked as raised.
    option.state = (c.enabled ? QStyle::State_Enabled : QStyle::State_None) |
                   (c.pressed ? QStyle::State_Sunken : QStyle::State_Raised);
    // styleSource_ is enabled, so its palette arrives with an enabled colour group. The state flag
    // alone does not switch the group the colours are read from.
    if (!c.enabled) option.palette.setCurrentColorGroup(QPalette::Disabled);
    if (c.style == BS_DEFPUSHBUTTON) option.features |= QStyleOptionButton::DefaultButton;
    const QImage reference = StyleReference([&](QPainter& painter, QStyle& style) {
        painter.setFont(look.font);
        style.drawControl(QStyle::CE_PushButton, &option, &painter, &styleSource_);
    });
    EXPECT_EQ(shown, Part(reference));
}

INSTANTIATE_TEST_SUITE_P(Cases, PushButtonLook,
                         testing::Values(ButtonCase{"Plain", BS_PUSHBUTTON, false, true},
                                         ButtonCase{"Default", BS_DEFPUSHBUTTON, false, true},
                                         ButtonCase{"Pressed", BS_PUSHBUTTON, true, true},
                                         ButtonCase{"Disabled", BS_PUSHBUTTON, false, false}),
                         [](const testing::TestParamInfo<ButtonCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ControlPainterTest, TheLookIsReadWithoutAMessageToTheControl) {
    HWND controls[] = {Control(PROGRESS_CLASSA, PBS_SMOOTH), Control("STATIC", SS_LEFT, "42%"),
                       Control("STATIC", SS_BLACKFRAME | SS_SUNKEN), Control("BUTTON", 0, "OK")};
    for (HWND control : controls) {
        // The order matters: subclass, let waiting messages through, clear the list, then render.
        // Otherwise a late first paint would be counted as a message sent by the painter.
        original = WNDPROC(SetWindowLongPtrA(control, GWLP_WNDPROC, LONG_PTR(RecordingProc)));
        PumpMessages();
        subclassed.clear();
        Render();
        // The text after the check is evaluated on failure alone, when the list has a first
        // element to print.
        EXPECT_TRUE(subclassed.empty())
            << "message " << subclassed.front() << " sent while painting";
        // Put back before the control is destroyed, so that the closing messages go straight to
        // its own procedure.
        SetWindowLongPtrA(control, GWLP_WNDPROC, LONG_PTR(original));
        DestroyWindow(control);
    }
}

struct KindCase {
    const char* className;
    DWORD style;
    ControlKind kind;
};

TEST_F(ControlPainterTest, EachControlAnswersItsKind) {
    const KindCase cases[] = {
        {"STATIC", SS_LEFT, ControlKind::kStaticText},
        {"STATIC", SS_RIGHT, ControlKind::kStaticText},
        {"STATIC", SS_BLACKFRAME | SS_SUNKEN, ControlKind::kStaticFrame},
        {"STATIC", SS_WHITERECT, ControlKind::kStaticFrame},
        {"STATIC", SS_ICON, ControlKind::kStaticIcon},
        {"BUTTON", BS_PUSHBUTTON, ControlKind::kPushButton},
        {"BUTTON", BS_DEFPUSHBUTTON, ControlKind::kPushButton},
        {PROGRESS_CLASSA, 0, ControlKind::kProgressBar},
        {"PainterTestParent", 0, ControlKind::kOther},
    };
    for (const KindCase& c : cases) {
        // An SS_ICON control reads its text as the name of a resource, and "#101" is the Win32
        // spelling of the numeric id 101. For the other kinds it is a plain caption.
        HWND control = Control(c.className, c.style, "#101");
        ControlLook look;
        ASSERT_TRUE(GetControlLook(control, &look)) << c.className;
        EXPECT_EQ(look.kind, c.kind) << c.className << " style " << c.style;
        // The low word holds the styles of the control's class; WS_CHILD and WS_VISIBLE, which
        // Control adds, are in the high word.
        EXPECT_EQ(look.style & 0xFFFF, c.style) << c.className;
        DestroyWindow(control);
    }
    ControlLook none;
    // A handle that belongs to no window has to be answered with false.
    EXPECT_FALSE(GetControlLook(reinterpret_cast<HWND>(std::uintptr_t(0xdead)), &none));
}

TEST_F(ControlPainterTest, TheLookHoldsTheBarsRangeAndTheButtonsState) {
    HWND bar = Control(PROGRESS_CLASSA, 0);
    // This older message packs both limits into lParam, 16 bits each: the low word is the lower
    // limit, the high word the upper one.
    SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 4464));
    // Three steps of 1 give position 3; with the default step of 10 they would give 30.
    SendMessageA(bar, PBM_SETSTEP, 1, 0);
    for (int i = 0; i < 3; ++i) SendMessageA(bar, PBM_STEPIT, 0, 0);
    ControlLook look;
    ASSERT_TRUE(GetControlLook(bar, &look));
    EXPECT_EQ(look.low, 0);
    EXPECT_EQ(look.high, 4464);
    EXPECT_EQ(look.position, 3);

    HWND button = Control("BUTTON", BS_DEFPUSHBUTTON, "Cancel");
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    SetFocus(button);
    ASSERT_TRUE(GetControlLook(button, &look));
    EXPECT_TRUE(look.pressed);
    EXPECT_TRUE(look.focused);
    EXPECT_EQ(look.text, "Cancel");
    EnableWindow(button, FALSE);
    // The look is a snapshot, so it is read again after the button has been disabled.
    ASSERT_TRUE(GetControlLook(button, &look));
    EXPECT_FALSE(look.enabled);
}

}  // namespace
