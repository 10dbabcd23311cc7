// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_handlers.h"

namespace {

CommandHandlers& Table() {
    static CommandHandlers table;
    return table;
}

}  // namespace

const CommandHandlers& Handlers() { return Table(); }

void SetCommandHandlers(CommandHandlers handlers) { Table() = std::move(handlers); }
