#pragma once

#include <QString>

namespace morva {

// The argument a login item starts the program with: it then starts in the tray.
inline constexpr const char *kAutostartArgument = "--autostart";

// Starting the program when the user logs in: on Linux an XDG autostart
// entry, on macOS a LaunchAgent. Writing is quick and local, so it is not
// asynchronous.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    // Writes (or removes) the item. False, with the item as it was, when the
    // file could not be written or removed.
    virtual bool setEnabled(bool on) = 0;
    virtual bool isEnabled() const = 0;
};

} // namespace morva
