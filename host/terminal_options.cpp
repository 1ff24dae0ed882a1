/*
 * Walks the arguments from left to right and lets the first --version, --help or -h decide: its
 * text goes to standard output and the status is 0. Without one the result is empty and start-up
 * goes on.
 */
#include "terminal_options.h"

#include "config/build_settings.h"
#include "core/platform/login_item.h"

#include <cstdio>
#include <cstring>

namespace morva {

std::optional<int> answerTerminalOption(int argc, const char *const *argv)
{
    // Index 0 is the program's name. Other arguments are passed over, without an error.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("MorvaVPN %s\n", build_settings::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: MorvaVPN [%s] [--version] [--help]\n\n"
                        "  %-12s start hidden in the tray (the login entry passes it)\n"
                        "  --version    print the version and end\n"
                        "  --help       print this text and end\n\n"
                        "Qt's own options (-platform, -style, ...) are accepted too.\n",
                        kAutostartArgument, kAutostartArgument);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace morva
