#pragma once

#include <optional>

namespace morva {

// --version and --help, answered on the terminal before anything connects to
// a display. The exit status when one of them was given, else nothing.
std::optional<int> answerTerminalOption(int argc, const char *const *argv);

} // namespace morva
