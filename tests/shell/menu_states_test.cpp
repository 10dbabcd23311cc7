// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/menu_states.h"
#include "quicktime/movie/movies.h"
#include "shell/command_numbers.h"
#include "shell/shell_values.h"
#include "shell_fixture.h"
#include "win/input.h"
#include "win/menu_api.h"

namespace {

using MenuStates = ShellTest;

// Every adjusted item, in one popup.
HMENU MenuOfEveryItem() {
    // The items sit in a popup below the bar. Lookups by command also search submenus, so the
    // bar's handle is enough for AdjustMenus and GetMenuState. The popup belongs to the bar once
    // it is attached, and destroying the bar destroys it too.
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    for (UINT command : {kSaveCommand, kSaveAsCommand, kCloseCommand, kUndoCommand, kCutCommand,
                         kCopyCommand, kPasteCommand, kClearCommand, kSelectAllCommand,
                         kSelectNoneCommand, kExportToWindowFileCommand, kHintMovieCommand}) {
        AppendMenuA(popup, MF_STRING, command, "item");
    }
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "Commands");
    return bar;
}

// The enabled items among them.
std::vector<UINT> EnabledItems(HMENU menu) {
    std::vector<UINT> enabled;
    // The result comes out in the order of this list, so the expected lists must name their
    // commands in the same order.
    for (UINT command : {kSaveCommand, kSaveAsCommand, kCloseCommand, kUndoCommand, kCutCommand,
                         kCopyCommand, kPasteCommand, kClearCommand, kSelectAllCommand,
                         kSelectNoneCommand, kExportToWindowFileCommand, kHintMovieCommand}) {
        // For an item that is not in the menu GetMenuState returns all bits set, MF_GRAYED among
        // them, so a missing item counts as not enabled.
        if ((GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) == 0) {
            enabled.push_back(command);
        }
    }
    return enabled;
}

// The window states that the adjustment tells apart. Only kDirty opens the window as changed, so
// kWithMovie is a clean window that also has a movie.
enum class Window { kNone, kWithoutRecord, kClean, kDirty, kWithMovie };

struct StateCase {
    const char* name;
    Window window;
    std::vector<UINT> enabled;
};

class MenuStateTable : public ShellTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(MenuStateTable, ItemsFollowTheWindow) {
    const StateCase& row = GetParam();
    Start();
    HWND window = nullptr;
    if (row.window != Window::kNone) {
        window = OpenWindow("walk", row.window == Window::kDirty);
    }
    if (row.window == Window::kWithoutRecord) {
        // Clearing this long cuts the window off from its record, so the lookup finds none
        // although the window itself is valid.
        SetWindowLongPtrA(window, GWL_USERDATA, 0);
    }
    if (row.window == Window::kWithMovie) {
        Record(window)->movie = NewMovie(newMovieActive);
    }
    HMENU menu = MenuOfEveryItem();
    // Items start enabled: the adjustment has to gray what it grays.
    EXPECT_EQ(AdjustMenus(window, menu, 0), 0);
    EXPECT_EQ(EnabledItems(menu), row.enabled);
    // Once grayed, the same items come back when the window allows them.
    AdjustMenus(nullptr, menu, 0);
    // The call before this one grayed every item, so whatever is enabled now was switched on by
    // this call and not left over from the menu's creation.
    AdjustMenus(window, menu, 0);
    EXPECT_EQ(EnabledItems(menu), row.enabled);
    DestroyMenu(menu);
    if (row.window == Window::kWithoutRecord) {
        DestroyWindow(window);
    }
}

// The movie row lacks Save because its window is unchanged. No row enables an editing command:
// Undo to Select None stay gray even with a movie.
INSTANTIATE_TEST_SUITE_P(
    Windows, MenuStateTable,
    ::testing::Values(
        StateCase{"NoWindowGraysEverything", Window::kNone, {}},
        StateCase{"WindowWithoutRecordCanOnlyClose", Window::kWithoutRecord, {kCloseCommand}},
        StateCase{"CleanWindowCanSaveAsAndClose", Window::kClean, {kSaveAsCommand, kCloseCommand}},
        StateCase{
            "ChangedWindowCanSave", Window::kDirty, {kSaveCommand, kSaveAsCommand, kCloseCommand}},
        StateCase{"WindowWithMovieCanExportAndHint",
                  Window::kWithMovie,
                  {kSaveAsCommand, kCloseCommand, kExportToWindowFileCommand, kHintMovieCommand}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// Opening the menu bar brings the frame's menu up to date for the active
// window; the system menu is not the frame's menu and changes nothing.
TEST_F(MenuStates, OpeningTheMenuBarAdjustsForTheActiveWindowButTheSystemMenuDoesNot) {
    Start();
    HMENU menu = MenuOfEveryItem();
    // Kept because SetMenu does not destroy the menu it replaces, and the frame needs its own one
    // back at the end.
    HMENU original = GetMenu(frameWindow);
    SetMenu(frameWindow, menu);
    HWND window = OpenWindow("walk", true);
    OpenSystemMenu(frameWindow);
    // All twelve still enabled means that no adjustment ran; one for this changed window would
    // have left three.
    EXPECT_EQ(EnabledItems(menu).size(), 12u);
    OpenMenuBar(frameWindow, 0);
    EXPECT_EQ(EnabledItems(menu), (std::vector<UINT>{kSaveCommand, kSaveAsCommand, kCloseCommand}));
    // Changing the record does not touch the menu by itself; Save goes gray at the next opening.
    Record(window)->isDirty = 0;
    OpenMenuBar(frameWindow, 0);
    EXPECT_EQ(EnabledItems(menu), (std::vector<UINT>{kSaveAsCommand, kCloseCommand}));
    // The frame must let go of the test menu before it is destroyed, or it would be left with a
    // dead handle.
    SetMenu(frameWindow, original);
    DestroyMenu(menu);
}

// MORVALEN holds none of the adjusted items: its three stay enabled.
TEST_F(MenuStates, TheProgramsOwnMenuKeepsItsItemsEnabled) {
    Start();
    OpenWindow("walk", true);
    OpenMenuBar(frameWindow, 0);
    HMENU menu = GetMenu(frameWindow);
    for (UINT command : {kImportClipCommand, kExportMovieCommand, kAboutCommand}) {
        // A missing item would read as grayed, so this also proves that the three items are in the
        // menu.
        EXPECT_EQ(GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED, 0u) << command;
    }
}

struct ModifierCase {
    const char* name;
    // Pressed in this order and released in the same order.
    std::vector<int> held;
    int bits;
};

class ModifierBits : public ShellTest, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(ModifierBits, FromTheKeysHeld) {
    const ModifierCase& row = GetParam();
    Start();
    for (int key : row.held) {
        InjectKeyDown(key);
    }
    // The loop has to take in the injected keys before the modifiers are read.
    RunLoop();
    EXPECT_EQ(KeyModifiers(), row.bits);
    for (int key : row.held) {
        InjectKeyUp(key);
    }
    RunLoop();
    // Everything is back to zero after the release, so Caps Lock counts only while its key is
    // down.
    EXPECT_EQ(KeyModifiers(), 0);
}

// Bits add up: Control and Shift give 0x0100 + 0x0200 = 0x0300, and Alt, Shift and Caps Lock give
// 0x1000 + 0x0200 + 0x0400 = 0x1600. Control with Alt is the exception, having a bit of its own,
// 0x0800, in place of the two single ones.
INSTANTIATE_TEST_SUITE_P(
    Keys, ModifierBits,
    ::testing::Values(ModifierCase{"Neither", {}, 0}, ModifierCase{"Control", {VK_CONTROL}, 0x0100},
                      ModifierCase{"ControlWithAlt", {VK_CONTROL, VK_MENU}, 0x0800},
                      ModifierCase{"Alt", {VK_MENU}, 0x1000},
                      ModifierCase{"ShiftAlone", {VK_SHIFT}, 0x0200},
                      ModifierCase{"ControlShift", {VK_CONTROL, VK_SHIFT}, 0x0300},
                      ModifierCase{"CapsLockHeld", {VK_CAPITAL}, 0x0400},
                      ModifierCase{"AltShiftCapsLock", {VK_MENU, VK_SHIFT, VK_CAPITAL}, 0x1600}),
    [](const ::testing::TestParamInfo<ModifierCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
