// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/key_mapping.h"

#include <array>
#include <utility>

#include "win/win_styles.h"

namespace {

// The platform's codes of the punctuation keys of a US keyboard.
constexpr int kOemSemicolon = 0xBA;
// The key that types = and +; the table below sends both Qt keys here.
constexpr int kOemPlus = 0xBB;
constexpr int kOemComma = 0xBC;
constexpr int kOemMinus = 0xBD;
constexpr int kOemSlash = 0xBF;
constexpr int kOemBackquote = 0xC0;
constexpr int kOemOpenBracket = 0xDB;
constexpr int kOemBackslash = 0xDC;
constexpr int kOemCloseBracket = 0xDD;
constexpr int kOemQuote = 0xDE;

// Several Qt keys share one code because Qt names the character typed, Shift included, while a
// virtual key names the physical key: Key_Semicolon and Key_Colon both give 0xBA. No Qt key stands
// here twice, so the order of the rows does not matter. The size is written out and has to grow
// with a new row.
constexpr std::array<std::pair<int, int>, 45> kKeys = {{
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Semicolon, kOemSemicolon},
    {Qt::Key_Colon, kOemSemicolon},
    {Qt::Key_Equal, kOemPlus},
    {Qt::Key_Plus, kOemPlus},
    {Qt::Key_Comma, kOemComma},
    {Qt::Key_Less, kOemComma},
    {Qt::Key_Minus, kOemMinus},
    {Qt::Key_Underscore, kOemMinus},
    {Qt::Key_Slash, kOemSlash},
    {Qt::Key_Question, kOemSlash},
    {Qt::Key_QuoteLeft, kOemBackquote},
    {Qt::Key_AsciiTilde, kOemBackquote},
    {Qt::Key_BracketLeft, kOemOpenBracket},
    {Qt::Key_BraceLeft, kOemOpenBracket},
    {Qt::Key_Backslash, kOemBackslash},
    {Qt::Key_Bar, kOemBackslash},
    {Qt::Key_BracketRight, kOemCloseBracket},
    {Qt::Key_BraceRight, kOemCloseBracket},
    {Qt::Key_Apostrophe, kOemQuote},
    {Qt::Key_QuoteDbl, kOemQuote},
}};

// Shifted digits arrive as their symbols; the key is the digit's.
constexpr std::array<std::pair<int, int>, 10> kShiftedDigits = {{
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
}};

}  // namespace

// Tries the three contiguous ranges by arithmetic, then searches the two tables; their keys do not
// overlap, so a key has one answer at most.
int VirtualKeyOfQtKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    // Both sides number the function keys without gaps, so the distance from F1 carries over:
    // Key_F5 is 4 past Key_F1 and gives VK_F1 + 4, which is VK_F5.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
    for (const auto& [qt, vk] : kKeys) {
        if (qt == qtKey) return vk;
    }
    // Key_Exclam ends here as '1', the same answer the unshifted Key_1 gets from the digit range
    // above.
    for (const auto& [qt, vk] : kShiftedDigits) {
        if (qt == qtKey) return vk;
    }
    // No virtual key has the value 0, so callers can test for it.
    return 0;
}
