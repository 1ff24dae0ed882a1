#pragma once

#include "command.h"

namespace morva::cli {

// morvavpn-cli parse --body FILE [--headers FILE]
Command parseCommand();
// morvavpn-cli outbound LINK | --json FILE
Command outboundCommand();
// morvavpn-cli delay [--singbox PATH | --tcp] LINK...
Command delayCommand();

// morvavpn-cli status | traffic | killswitch (on | off) | connect (LINK | --json FILE) | disconnect, against the
// installed helper
Command statusCommand();
Command trafficCommand();
Command killSwitchCommand();
Command connectCommand();
Command disconnectCommand();

} // namespace morva::cli
