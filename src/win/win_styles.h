// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_types.h"

// Styles, flags and indices, with their standard values.

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// The top bit, so a style kept in a signed LONG, as in CREATESTRUCTA, is negative for a popup.
// Test it with a mask and not with a greater-than-zero comparison.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER | WS_DLGFRAME. A window with only a border also gives a nonzero result under
// this mask, so a caption is present only when (style & WS_CAPTION) == WS_CAPTION.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
// WS_GROUP and WS_TABSTOP share their bits with WS_MINIMIZEBOX and WS_MAXIMIZEBOX. On a control in
// a dialog they steer the keyboard; on a window with a caption they are the two buttons.
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Adds up to 0x00CF0000. WS_OVERLAPPED contributes nothing, being 0, and so cannot be tested for
// with a mask.
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended window styles.
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
// A child that does not tell its parent of its creation and destruction.
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_MDICHILD = 0x00000040;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
// Lets the Tab key and dialog navigation go into this window's own children instead of treating it
// as a single control.
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
// Repaints the whole client area when the width changes, and CS_VREDRAW when the height does.
// Without them only the newly uncovered part becomes invalid.
inline constexpr UINT CS_HREDRAW = 0x0002;
// Without this style a window gets no double-click messages: the second press arrives as another
// WM_LBUTTONDOWN.
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;

// Default position and size.
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Window long indices.
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;
// The GWLP_ names have the same values as their GWL_ counterparts. Negative indices reach the
// system's own fields, while those from 0 up are byte offsets into the window's extra bytes.
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWLP_USERDATA = -21;
// A dialog procedure's own return value mostly says just whether it handled the message. The real
// answer is stored here first, and then TRUE is returned.
inline constexpr int DWLP_MSGRESULT = 0;
// The DWLP_ offsets follow from the type sizes. With 8-byte pointers the result is at 0, the
// dialog procedure at 8 and the user value at 16; with 4-byte pointers they are 0, 4 and 8.
inline constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT));
inline constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC));
// The extra bytes a dialog class must reserve in cbWndExtra. The three slots above end at byte 24
// with 8-byte pointers, so they fit; a class's own data has to start after these 30.
inline constexpr int DLGWINDOWEXTRA = 30;

// Relations for GetWindow.
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
// Next means below in the stacking order and previous means above. GW_CHILD gives the topmost
// child, so following GW_HWNDNEXT from there visits the children from top to bottom.
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
// Minimises and activates another window, while SW_SHOWMINIMIZED leaves the minimised window
// active and SW_SHOWMINNOACTIVE does not change the activation.
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x0001;
// The NO flags switch parts of the call off: with SWP_NOMOVE the x and y arguments are ignored,
// with SWP_NOSIZE the width and height. What is not switched off is applied, even if it was passed
// as 0.
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
// Forces WM_NCCALCSIZE even when the size stays the same. It is needed after a change of the frame
// styles, as the old frame measurements otherwise stay in use.
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;
// Set by the system in WM_WINDOWPOSCHANGING/CHANGED when the window is
// being minimised, maximised or restored.
inline constexpr UINT SWP_STATECHANGED = 0x8000;
// Null here means the top of the stacking order, not "leave as it is". A caller that passes
// nullptr and wants the order kept must add SWP_NOZORDER.
inline const HWND HWND_TOP = nullptr;
// These markers are const and not constexpr because a reinterpret_cast is not allowed in a
// constant expression. They are special values for the insert-after argument and do not name real
// windows.
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
inline const HWND HWND_DESKTOP = nullptr;

// System metrics.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
// The sizing frame of a WS_THICKFRAME window. The DLGFRAME metrics are for a frame that cannot be
// sized, so the style decides which pair to add when working out a window's outer size.
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXMINTRACK = 34;
inline constexpr int SM_CYMINTRACK = 35;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXMINIMIZED = 57;
inline constexpr int SM_CYMINIMIZED = 58;
inline constexpr int SM_CXMAXTRACK = 59;
inline constexpr int SM_CYMAXTRACK = 60;
inline constexpr int SM_CXMAXIMIZED = 61;
inline constexpr int SM_CYMAXIMIZED = 62;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CYSMCAPTION = 51;
// Newer names for the same indices, so either may be used but not both as cases of one switch.
inline constexpr int SM_CXFIXEDFRAME = SM_CXDLGFRAME;
inline constexpr int SM_CYFIXEDFRAME = SM_CYDLGFRAME;
inline constexpr int SM_CXSIZEFRAME = SM_CXFRAME;
inline constexpr int SM_CYSIZEFRAME = SM_CYFRAME;

// Message box flags and answers.
inline constexpr UINT MB_OK = 0x00000000;
// The button sets are consecutive numbers in the low four bits, not separate flags. MB_YESNOCANCEL
// is 3, which is also 1 | 2, so the type must be compared after masking with MB_TYPEMASK.
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
// Takes the icon out of the combined flags. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124:
// this mask gives 0x20, the question icon, and MB_TYPEMASK gives 4.
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

// The answers start at 1 because 0 is how a message box reports failure. In a dialog, Enter
// without a default button sends IDOK and Esc sends IDCANCEL, even if no such button exists.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Beep kinds of MessageBeep.
inline constexpr UINT MB_DEFAULT_BEEP = 0xFFFFFFFF;

// Virtual keys.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
// The Alt key. Key messages carry this code, VK_SHIFT or VK_CONTROL for either side; the left and
// right codes from 0xA0 on are for asking about the key state.
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
// The function keys are consecutive, so Fn is VK_F1 + n - 1: F10 is 0x70 + 9 = 0x79.
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F6 = 0x75;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F12 = 0x7B;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_LMENU = 0xA4;
inline constexpr int VK_RMENU = 0xA5;
inline constexpr int VK_OEM_PERIOD = 0xBE;

// Accelerator flags.
inline constexpr BYTE FVIRTKEY = 0x01;
// The flags here go into ACCEL::fVirt. FVIRTKEY makes the key a virtual key code; without it the
// key is a character code, and FSHIFT and FCONTROL have no meaning.
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

// Menu flags.
inline constexpr UINT MF_INSERT = 0x00000000;
// The flags with value 0 are defaults that make a call readable. A mask test for them always gives
// 0, so an item is a string, enabled or unchecked when the opposite bits are missing.
inline constexpr UINT MF_STRING = 0x00000000;
inline constexpr UINT MF_ENABLED = 0x00000000;
inline constexpr UINT MF_BYCOMMAND = 0x00000000;
inline constexpr UINT MF_GRAYED = 0x00000001;
inline constexpr UINT MF_DISABLED = 0x00000002;
inline constexpr UINT MF_BITMAP = 0x00000004;
inline constexpr UINT MF_CHECKED = 0x00000008;
// Changes the meaning of the identifier argument when an item is added: it is then the handle of
// the submenu to open.
inline constexpr UINT MF_POPUP = 0x00000010;
inline constexpr UINT MF_MENUBARBREAK = 0x00000020;
inline constexpr UINT MF_MENUBREAK = 0x00000040;
inline constexpr UINT MF_HILITE = 0x00000080;
inline constexpr UINT MF_OWNERDRAW = 0x00000100;
// Makes the item argument a position counted from 0. Without it the argument is a command
// identifier, and separators and submenus are easiest to reach by position.
inline constexpr UINT MF_BYPOSITION = 0x00000400;
inline constexpr UINT MF_SEPARATOR = 0x00000800;
inline constexpr UINT MF_DEFAULT = 0x00001000;
inline constexpr UINT MF_SYSMENU = 0x00002000;
// A menu bar item shown at the right end of the bar.
inline constexpr UINT MF_HELP = 0x00004000;
inline constexpr UINT MF_UNCHECKED = 0x00000000;
// MF_GRAYED | MF_DISABLED, so a test for equality with MF_GRAYED alone does not match this state.
inline constexpr UINT MFS_GRAYED = 0x00000003;

// Static control styles.
inline constexpr DWORD SS_LEFT = 0x00000000;
inline constexpr DWORD SS_CENTER = 0x00000001;
inline constexpr DWORD SS_RIGHT = 0x00000002;
inline constexpr DWORD SS_ICON = 0x00000003;
inline constexpr DWORD SS_BLACKRECT = 0x00000004;
inline constexpr DWORD SS_GRAYRECT = 0x00000005;
inline constexpr DWORD SS_WHITERECT = 0x00000006;
inline constexpr DWORD SS_BLACKFRAME = 0x00000007;
inline constexpr DWORD SS_GRAYFRAME = 0x00000008;
inline constexpr DWORD SS_WHITEFRAME = 0x00000009;
// The kinds above are consecutive numbers, not flags: SS_ICON is 3, the same as SS_CENTER |
// SS_RIGHT. Mask with this before comparing.
inline constexpr DWORD SS_TYPEMASK = 0x0000001F;
// Shows an ampersand as it is. Without it the ampersand disappears and underlines the next
// character, which spoils file names.
inline constexpr DWORD SS_NOPREFIX = 0x00000080;
inline constexpr DWORD SS_SUNKEN = 0x00001000;

// Button styles.
inline constexpr DWORD BS_PUSHBUTTON = 0x00000000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
// The button kind is a number in these four bits. A default button is turned back into a plain one
// by replacing the whole kind, as BS_PUSHBUTTON is 0 and cannot be added with an OR.
inline constexpr DWORD BS_TYPEMASK = 0x0000000F;

// Progress bar styles.
inline constexpr DWORD PBS_SMOOTH = 0x01;
inline constexpr DWORD PBS_VERTICAL = 0x04;

// Dialog styles.
inline constexpr DWORD DS_ABSALIGN = 0x01;
inline constexpr DWORD DS_SYSMODAL = 0x02;
// Says that the dialog template carries a font size and name after its title. A reader of the
// template must check this bit, or it takes the wrong bytes for the first control.
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_CENTER = 0x0800;

// System colours, for GetSysColor, GetSysColorBrush and class backgrounds
// (the colour index + 1).
inline constexpr int COLOR_SCROLLBAR = 0;
// The added 1 in class backgrounds keeps index 0 apart from a null brush, which means no
// background: COLOR_WINDOW is passed as 6 and COLOR_SCROLLBAR as 1.
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;

// InvalidateRect and RedrawWindow.
inline constexpr UINT RDW_INVALIDATE = 0x0001;
// Takes effect only together with RDW_INVALIDATE. RDW_UPDATENOW then has the painting done before
// the call returns instead of with a later WM_PAINT.
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;

// PeekMessage.
inline constexpr UINT PM_NOREMOVE = 0x0000;
// Without this flag the message stays in the queue, so a loop that only peeks finds the same one
// again.
inline constexpr UINT PM_REMOVE = 0x0001;

// Standard cursors and icons, as resource numbers.
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCEA(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCEA(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCEA(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCEA(32515);
inline const LPCSTR IDC_SIZEALL = MAKEINTRESOURCEA(32646);
inline const LPCSTR IDC_HAND = MAKEINTRESOURCEA(32649);
// The same number as IDC_ARROW. They do not collide because cursors and icons are separate
// resource types, so the loading call decides which is found.
inline const LPCSTR IDI_APPLICATION = MAKEINTRESOURCEA(32512);
inline const LPCSTR IDI_EXCLAMATION = MAKEINTRESOURCEA(32515);

// DrawText.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
// Works only with DT_SINGLELINE; text over several lines stays at the top. DT_LEFT is 0 and
// applies when neither DT_CENTER nor DT_RIGHT is given.
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_WORDBREAK = 0x0010;
