#include "constants.h"
#include "helper.h"
#include "peer_auth.h"

int main()
{
    using namespace morva::helper;
    HelperPaths paths{std::string(kSocketPath), std::string(kSupportDir), kConfigPath, kSingboxPath, kPidPath};
    HelperOptions options;
    options.consoleUser = systemConsoleUser;
    options.installOwner = 0; // root
    Helper(std::move(paths), std::move(options)).run();
}
