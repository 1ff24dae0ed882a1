#pragma once

#include "command.h"

namespace morva::cli {

// morvavpn-cli parse --body FILE [--headers FILE]
Command parseCommand();
// morvavpn-cli outbound LINK | --json FILE
Command outboundCommand();

} // namespace morva::cli
