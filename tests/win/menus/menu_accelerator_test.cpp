// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/win_fixture.h"

// Menus and accelerators from the program's resources, and the program's
// message loop with them.

namespace {

using MenusAndKeys = WinTest;

// One turn of the program's loop for every queued message: the MDI
// client's keys, then the accelerator table, then translation and
// dispatch.
void RunProgramLoop(HWND frame, HWND client, HACCEL accelerators) {
    MSG message;
    // PeekMessage with a null window takes messages of every window of this thread and returns
    // false once the queue is empty, so the function returns where a GetMessage loop would block.
    // The keys must therefore be injected before the call.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessage reports WM_QUIT like any other message, unlike GetMessage, which returns
        // zero for it, so the loop has to test for it. Messages behind it stay queued.
        if (message.message == WM_QUIT) break;
        // A message that a translation step has taken goes no further. If it were dispatched as
        // well, the window would see the key in addition to its command.
        if (TranslateMDISysAccel(client, &message)) continue;
        if (TranslateAcceleratorA(frame, accelerators, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Keeps the identifiers in order of arrival and keeps repeats, so a command sent twice fails a
// comparison with a one-element vector. The high word, which tells an accelerator from a menu, is
// dropped here; a test that cares reads the log itself.
std::vector<WORD> CommandsTo(HWND window, const std::vector<LoggedMessage>& entries) {
    std::vector<WORD> commands;
    for (const LoggedMessage& entry : entries)
        if (entry.window == window && entry.message == WM_COMMAND)
            commands.push_back(LOWORD(entry.wParam));
    return commands;
}

TEST_F(MenusAndKeys, TheMainMenuHoldsItsPopupsAndCommands) {
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), "MORVALEN");
    ASSERT_TRUE(IsMenu(menu));
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    char text[64];
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "File");
    GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Help");
    HMENU file = GetSubMenu(menu, 0);
    EXPECT_EQ(GetMenuItemID(file, 0), 40002u);
    EXPECT_EQ(GetMenuItemID(file, 1), 40003u);
    // A search by command also descends into the popups, so the item is found from the top-level
    // menu without knowing which popup holds it.
    GetMenuStringA(menu, 1401, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&About");
    EXPECT_EQ(GetSubMenu(menu, 3), nullptr);  // no fourth popup: no window menu
    // This menu was never given to a window, so the test has to free it. Its popups go with it,
    // which is why `file` needs no call of its own.
    DestroyMenu(menu);
}

TEST_F(MenusAndKeys, ItemTextReplacedKeepsItsState) {
    HMENU menu = CreateMenu();
    HMENU edit = CreatePopupMenu();
    // The part after the tab is only the text shown for the shortcut; it makes no accelerator.
    AppendMenuA(edit, MF_STRING, 33281, "&Undo\tCtrl+Z");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    // The return value is the state before the call, which is MF_ENABLED for an item just
    // appended. For an item the menu does not hold it is -1, as checked further down.
    EXPECT_EQ(EnableMenuItem(menu, 33281, MF_BYCOMMAND | MF_GRAYED), static_cast<int>(MF_ENABLED));
    UINT state = GetMenuState(menu, 33281, MF_BYCOMMAND);
    EXPECT_EQ(state & MF_GRAYED, MF_GRAYED);
    // ModifyMenuA sets the item's flags anew along with its text. Without `state` among the flags
    // the item would come back enabled.
    ModifyMenuA(menu, 33281, MF_BYCOMMAND | MF_STRING | state, 33281, "&Undo Cut\tCtrl+Z");
    char text[64];
    GetMenuStringA(menu, 33281, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Undo Cut\tCtrl+Z");
    EXPECT_EQ(GetMenuState(menu, 33281, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, 99999, MF_BYCOMMAND | MF_GRAYED), -1);  // not held: left alone
    DestroyMenu(menu);
}

TEST_F(MenusAndKeys, CtrlQReachesTheFrameAs33031) {
    HWND frame = CreateFrame();
    HACCEL accelerators = LoadAcceleratorsA(GetModuleHandleA(nullptr), "MORVALEN");
    ASSERT_NE(accelerators, nullptr);
    // Recording starts after the frame exists, so the messages of its creation stay out of the
    // record.
    log().Start();
    InjectKeyStroke('Q', kControl);
    RunProgramLoop(frame, client, accelerators);
    log().Stop();
    EXPECT_EQ(CommandsTo(frame, log().entries()), std::vector<WORD>{33031});
    for (const LoggedMessage& entry : log().entries()) {
        // From an accelerator: 1 in the high word.
        if (entry.message == WM_COMMAND) {
            EXPECT_EQ(HIWORD(entry.wParam), 1);
        }
    }
    // No menu item holds the command, so no menu was brought up to date.
    for (const LoggedMessage& entry : log().entries()) {
        EXPECT_NE(entry.message, WM_INITMENU);
    }
}

TEST_F(MenusAndKeys, EveryAcceleratorKeyGivesItsCommand) {
    struct Row {
        int key;
        WORD command;
    };
    // The virtual-key codes of letters and digits equal their uppercase ASCII codes, so character
    // literals can stand for the keys here and be printed as characters on failure.
    const Row rows[] = {{'N', 33025}, {'O', 33026}, {'W', 33027}, {'S', 33028}, {'Z', 33281},
                        {'X', 33283}, {'C', 33284}, {'V', 33285}, {'A', 33288}, {'B', 33289},
                        {'Q', 33031}, {'1', 33537}, {'2', 33538}, {'3', 33539}};
    HWND frame = CreateFrame();
    HACCEL accelerators = LoadAcceleratorsA(GetModuleHandleA(nullptr), "MORVALEN");
    for (const Row& row : rows) {
        // Start clears the record, so each row is compared with its own messages only. Otherwise
        // the second row would find 33025 and 33026 where it expects 33026 alone.
        log().Start();
        InjectKeyStroke(row.key, kControl);
        RunProgramLoop(frame, client, accelerators);
        log().Stop();
        EXPECT_EQ(CommandsTo(frame, log().entries()), std::vector<WORD>{row.command})
            << "key " << static_cast<char>(row.key);
    }
}

TEST_F(MenusAndKeys, KeysWithoutCtrlOrWithOtherModifiersAreNoCommands) {
    HWND frame = CreateFrame();
    HACCEL accelerators = LoadAcceleratorsA(GetModuleHandleA(nullptr), "MORVALEN");
    log().Start();
    // An accelerator's modifiers must match exactly: more keys held than the entry names is as
    // much a miss as fewer. All three strokes go through one run of the loop, since none of them
    // may leave a command.
    InjectKeyStroke('Q');
    InjectKeyStroke('Q', kControl | kShift);
    InjectKeyStroke('Q', kControl | kAlt);
    RunProgramLoop(frame, client, accelerators);
    log().Stop();
    EXPECT_TRUE(CommandsTo(frame, log().entries()).empty());
}

TEST_F(MenusAndKeys, AnAcceleratorOfAGrayedItemSendsNothing) {
    HWND frame = CreateFrame();
    HMENU menu = GetMenu(frame);
    HMENU file = GetSubMenu(menu, 0);
    // Giving the item the accelerator's command ties the two together: the key is now subject to
    // the item's state. TranslateAcceleratorA still takes the key, but sends no WM_COMMAND for a
    // grayed item.
    AppendMenuA(file, MF_STRING | MF_GRAYED, 33031, "&Quit");
    HACCEL accelerators = LoadAcceleratorsA(GetModuleHandleA(nullptr), "MORVALEN");
    log().Start();
    InjectKeyStroke('Q', kControl);
    RunProgramLoop(frame, client, accelerators);
    log().Stop();
    // The program was given the chance to bring the item up to date first.
    ExpectSequence({
        {frame, WM_INITMENU, kWParam, reinterpret_cast<WPARAM>(menu)},
        {frame, WM_INITMENUPOPUP, kWParam, reinterpret_cast<WPARAM>(file)},
    });
}

TEST_F(MenusAndKeys, OpeningTheMenuBarSendsInitMenuWithTheFramesMenu) {
    HWND frame = CreateFrame();
    log().Start();
    OpenMenuBar(frame, 0);
    OpenSystemMenu(frame);
    log().Stop();
    HMENU menu = GetMenu(frame);
    // FALSE asks for the window's own system menu; TRUE would reset it to the default one instead.
    HMENU system = GetSystemMenu(frame, FALSE);
    EXPECT_NE(menu, system);
    // The last entry has no kWParam, so it accepts whichever popup handle the system menu reports.
    ExpectSequence({
        {frame, WM_INITMENU, kWParam, reinterpret_cast<WPARAM>(menu)},
        {frame, WM_INITMENUPOPUP, kWParam, reinterpret_cast<WPARAM>(GetSubMenu(menu, 0))},
        // The system menu's WM_INITMENU names the system menu, not the frame's.
        {frame, WM_INITMENU, kWParam, reinterpret_cast<WPARAM>(system)},
        {frame, WM_INITMENUPOPUP},
    });
}

TEST_F(MenusAndKeys, ChoosingAnItemQueuesItsCommand) {
    HWND frame = CreateFrame();
    // The choice is made before recording starts, yet its WM_COMMAND is expected in the record of
    // the pump below. That holds only if the command is posted to the queue and not sent at once.
    EXPECT_TRUE(ChooseMenuItem(frame, 40002));
    EnableMenuItem(GetMenu(frame), 40003, MF_BYCOMMAND | MF_GRAYED);
    // A grayed item and an unknown identifier are both refused, so neither may add to the single
    // command expected below.
    EXPECT_FALSE(ChooseMenuItem(frame, 40003));
    EXPECT_FALSE(ChooseMenuItem(frame, 12345));
    log().Start();
    PumpMessages();
    log().Stop();
    EXPECT_EQ(CommandsTo(frame, log().entries()), std::vector<WORD>{40002});
}

TEST_F(MenusAndKeys, KeyStateIsThatOfTheMessageBeingHandled) {
    // A lambda can serve as a window procedure only if it captures nothing, so what it writes to
    // needs static storage. It is cleared because a repeated run in the same process would find
    // the old contents.
    static std::vector<std::pair<UINT, bool>> controlSeen;
    controlSeen.clear();
    WNDCLASSEXA watcher;
    watcher.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_KEYDOWN || message == WM_KEYUP)
            controlSeen.push_back({static_cast<UINT>(wParam), GetKeyState(VK_CONTROL) < 0});
        return DefWindowProcA(window, message, wParam, lParam);
    };
    watcher.lpszClassName = "Watcher";
    ASSERT_NE(RegisterClassExA(&watcher), 0);
    HWND window = CreateWindowExA(0, "Watcher", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                                  100, nullptr, nullptr, nullptr, nullptr);
    // Key messages go to the window with the focus, so without it the procedure would see none of
    // the strokes.
    ASSERT_EQ(GetFocus(), window);
    InjectKeyStroke('A', kControl);
    InjectKeyStroke('B');
    // Ahead of the loop, the live state already has everything released.
    EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
    PumpMessages();
    // GetKeyState follows the messages as they are taken from the queue. Control reads as down
    // from its own key-down through both messages of A, and as up already at its own key-up and
    // for both messages of B.
    std::vector<std::pair<UINT, bool>> expected = {{VK_CONTROL, true},  {'A', true},  {'A', true},
                                                   {VK_CONTROL, false}, {'B', false}, {'B', false}};
    EXPECT_EQ(controlSeen, expected);
}

TEST_F(MenusAndKeys, TranslateMessageMakesCharacters) {
    static std::string typed;
    typed.clear();
    WNDCLASSEXA typist;
    typist.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_CHAR) typed += static_cast<char>(wParam);
        return DefWindowProcA(window, message, wParam, lParam);
    };
    typist.lpszClassName = "Typist";
    ASSERT_NE(RegisterClassExA(&typist), 0);
    CreateWindowExA(0, "Typist", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                    nullptr, nullptr, nullptr);
    InjectKeyStroke('K');
    InjectKeyStroke('V', kShift);
    InjectKeyStroke('1');
    InjectKeyStroke(VK_RETURN);
    InjectKeyStroke('C', kControl);
    InjectCapsLockToggled(true);
    InjectKeyStroke('D');
    PumpMessages();
    // K gives k, Shift+V gives V, Return gives \r, Ctrl+C gives the control character 3, and D is
    // uppercase through Caps Lock alone. The literal is split because "\x03D" would be read as one
    // hexadecimal escape, 0x3D.
    EXPECT_EQ(typed, std::string("kV1\r\x03") + "D");
}

}  // namespace

namespace {

using KeyboardMenus = WinTest;

// Alt alone, F10 alone, or Alt with a popup's mnemonic enters the frame's
// menu bar (WM_SYSCOMMAND SC_KEYMENU, then the display takes the keys
// over); a key of the accelerator table keeps its command, and a key
// pressed while Alt is held takes the bar away from Alt's release.
TEST_F(KeyboardMenus, AltF10AndMnemonicsEnterTheMenuBarAndAcceleratorsWin) {
    HWND frame = CreateFrame();
    ASSERT_TRUE(SetMenu(frame, LoadMenuA(GetModuleHandleA(nullptr), "MORVALEN")));
    // The child holds the focus, so the keys arrive there first and the frame's menu bar has to be
    // reached from it.
    HWND child = CreateChild("movie");
    ASSERT_EQ(GetFocus(), child);
    const ACCEL keys[] = {{FVIRTKEY | FALT, 'X', 40099}};
    HACCEL accelerators = CreateAcceleratorTableA(keys, 1);
    // -1 already means the bar with no popup open, so "not entered" needs a value of its own.
    constexpr int kNone = -2;
    struct Case {
        const char* what;
        int key;
        unsigned modifiers;
        int popup;  // the popup the bar opens with (-1: the bar itself), kNone: not entered
        WORD command;
    } cases[] = {
        {"Alt alone", VK_MENU, kNoModifiers, -1, 0},
        {"F10 alone", VK_F10, kNoModifiers, -1, 0},
        {"Alt+H, the Help popup's mnemonic", 'H', kAlt, 1, 0},
        {"Alt+F: the File popup has no mnemonic", 'F', kAlt, kNone, 0},
        {"Alt+X, a key of the accelerator table", 'X', kAlt, kNone, 40099},
        {"Ctrl+Alt alone", VK_MENU, kControl, kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The display's lists keep growing over the cases, so each case is judged by how much they
        // grew during it.
        const size_t entries = display.menuEntries().size();
        const size_t beeps = display.beeps().size();
        log().Start();
        InjectKeyStroke(c.key, c.modifiers);
        RunProgramLoop(frame, client, accelerators);
        log().Stop();
        const std::vector<WORD> commands = CommandsTo(frame, log().entries());
        if (c.command) {
            EXPECT_EQ(commands, std::vector<WORD>{c.command});
        } else {
            EXPECT_TRUE(commands.empty());
        }
        if (c.popup == kNone) {
            EXPECT_EQ(display.menuEntries().size(), entries);
        } else {
            // An assertion that ends the test, because back() on an empty list below would be
            // undefined.
            ASSERT_EQ(display.menuEntries().size(), entries + 1);
            EXPECT_EQ(display.menuEntries().back().window, frame);
            EXPECT_EQ(display.menuEntries().back().popupIndex, c.popup);
        }
        // A mnemonic no popup has beeps, as on the platform.
        EXPECT_EQ(display.beeps().size(), beeps + (c.key == 'F' ? 1 : 0));
    }
    // A table made by CreateAcceleratorTableA must be destroyed by its maker; those from
    // LoadAcceleratorsA are freed by the system when the program ends.
    DestroyAcceleratorTable(accelerators);
}

// The mnemonic typed in the child reaches the frame as SC_KEYMENU with the
// letter, after the child's own WM_SYSCHAR.
TEST_F(KeyboardMenus, AMnemonicTypedInAChildGoesToTheFrame) {
    HWND frame = CreateFrame();
    ASSERT_TRUE(SetMenu(frame, LoadMenuA(GetModuleHandleA(nullptr), "MORVALEN")));
    HWND child = CreateChild("movie");
    log().Start();
    InjectKeyStroke('H', kAlt);
    PumpMessages();
    log().Stop();
    // The character is a lowercase h because Shift is not held, while the key-down carries the key
    // code 'H'. The child's WM_SYSCOMMAND must come from inside its default procedure; the frame's
    // has no kDefProc, so it must be logged while the frame's own procedure is outside its default
    // one. Alt's key-down and the releases may be missing.
    ExpectSequence({{child, WM_SYSKEYDOWN, kOptional},
                    {frame, WM_SYSKEYDOWN, kOptional},
                    {child, WM_SYSKEYDOWN, kWParam, 'H'},
                    {child, WM_SYSCHAR, kWParam, 'h'},
                    {child, WM_SYSCOMMAND, kWParam | kLParam | kDefProc, SC_KEYMENU, 'h'},
                    {frame, WM_SYSCOMMAND, kWParam | kLParam, SC_KEYMENU, 'h'},
                    {child, WM_KEYUP, kOptional},
                    {child, WM_SYSKEYUP, kOptional},
                    {child, WM_KEYUP, kOptional},
                    {child, WM_SYSKEYUP, kOptional}});
}

}  // namespace
