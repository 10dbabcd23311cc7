/*
 * Keeps the one table of command handlers, which each SetCommandHandlers call replaces whole.
 */
#include "shell/command_handlers.h"

namespace {

CommandHandlers& Table() {
    static CommandHandlers table;
    return table;
}

}  // namespace

const CommandHandlers& Handlers() { return Table(); }

void SetCommandHandlers(CommandHandlers handlers) { Table() = std::move(handlers); }
