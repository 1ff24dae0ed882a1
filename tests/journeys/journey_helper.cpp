// The real helper daemon for the journeys: serves a temporary support folder
// (with the stand-in sing-box) on a socket of its own, with the caller's user
// at the console. Prints "socket <path>" and "log <path>" once it listens, and
// serves until its standard input closes; then it stops any tunnel it began.

#include "helper_fixture.h"

#include <cstdio>
#include <unistd.h>

int main()
{
    using namespace morva::helper::test;
    HelperFolder folder;
    RunningHelper daemon(folder);
    std::printf("socket %s\nlog %s\n", folder.paths().socketPath.c_str(), qPrintable(folder.logPath()));
    std::fflush(stdout);

    char ignored[256];
    while (::read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
    }
    daemon.shutDownAndStopTunnel();
    return 0;
}
