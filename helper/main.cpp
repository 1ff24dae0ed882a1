#include "constants.h"
#include "helper.h"
#include "kill_switch.h"
#include "peer_auth.h"

#include <string_view>

int main(int argc, char *argv[])
{
    using namespace morva::helper;
    // For the package's removal: the firewall table outlives the daemon on purpose
    // (a restart must not open a gap), so taking the daemon away takes it too.
    if (argc == 2 && std::string_view(argv[1]) == "--drop-kill-switch")
        return applyKillSwitch(false) ? 0 : 1;
    HelperPaths paths{std::string(kSocketPath), std::string(kSupportDir), kConfigPath, kSingboxPath, kPidPath};
    HelperOptions options;
    options.consoleUser = systemConsoleUser;
    options.installOwner = 0; // root
    Helper(std::move(paths), std::move(options)).run();
}
