// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Everything of the window layer the program's own code calls, in one
// include, as the program's window procedures are written against it.

#include "win/dialog_api.h"
#include "win/gdi_api.h"
#include "win/mdi_api.h"
#include "win/menu_api.h"
#include "win/message_api.h"
#include "win/process.h"
#include "win/system_api.h"
#include "win/win_messages.h"
#include "win/win_styles.h"
#include "win/win_types.h"
#include "win/window_api.h"
