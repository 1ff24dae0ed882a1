// morva-vpn-helper as shipped, over a folder that the test network chooses: the
// same daemon, console lookup and install owner (root), with the socket and the
// support files under the folder given as the only argument instead of the
// system paths. Serves until it is signalled.
#include "helper.h"
#include "peer_auth.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    using namespace morva::helper;
    if (argc != 2 || argv[1][0] != '/') {
        std::fprintf(stderr, "usage: e2e-helper /absolute/support/folder\n");
        return 2;
    }
    const std::string dir = argv[1];
    HelperPaths paths{dir + "/helper.sock", dir, dir + "/active.json", dir + "/sing-box", dir + "/singbox.pid"};
    HelperOptions options;
    options.consoleUser = systemConsoleUser;
    options.installOwner = 0;
    Helper(std::move(paths), std::move(options)).run();
}
