#pragma once

#include <QString>

namespace morva {

// What the redirect rule reads.
struct RouteGate {
    bool initialized = false; // the stored sign-in has been checked
    bool authenticated = false;
    bool splashDone = false; // the splash minimum has passed
};

// The location a request for `path` ends at: the path itself when it is
// allowed, else where the rule sends it. "/" is the start location and
// stands for "/splash".
QString redirectFor(const QString &path, const RouteGate &gate);

// The entry of the navigation bar for a location inside the shell: the first of
// "/home", "/servers", "/account", "/settings" that `path` begins with; 0 for none.
int shellIndexFor(const QString &path);

} // namespace morva
