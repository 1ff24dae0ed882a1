#pragma once

#include <QString>

#include <optional>

namespace morva {

// Where the delay test may find a sing-box to run as the user.
struct SingboxSearch {
    QString installedDir;                // the daemon's folder, where the installer put sing-box
    QString bundledDir;                  // the program's own payload folder
    std::optional<QString> helperDirEnv; // MORVA_HELPER_DIR

    // The native daemon folder, the payload beside the running program and the environment.
    static SingboxSearch system();
};

// The first sing-box of: the installed daemon folder, the bundled payload, and
// MORVA_HELPER_DIR when only the user can change that folder. Nothing when none is there.
std::optional<QString> locateSingbox(const SingboxSearch &search);

} // namespace morva
