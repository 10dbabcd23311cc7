// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/command_handlers.h"

// The program's command-handler table: every command the shell routes,
// handed to the documents, the Import command and the export and hint
// commands. The program's main sets it before the shell starts; headless
// runs of the program set the same table, so they route what the program
// routes. Needs no real screen.
CommandHandlers ProgramCommandHandlers();
