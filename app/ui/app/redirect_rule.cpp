/*
 * Maps a requested path to the one to show, and a shell path to its bar entry, using nothing but
 * the arguments.
 */
#include "ui/app/redirect_rule.h"

#include "ui/app/locations.h"

namespace morva {

// For an unchanged gate each answer maps to itself, so the loop in Router::go settles: past the
// splash and signed out, "/home" gives "/login", which stays.
QString redirectFor(const QString &requested, const RouteGate &gate)
{
    const QString path = requested == QLatin1String("/") ? QString::fromLatin1(paths::kSplash) : requested;
    if (!gate.initialized || !gate.splashDone)
        return QString::fromLatin1(paths::kSplash);

    const bool authPage = path == QLatin1String(paths::kLogin) || path == QLatin1String(paths::kRegister);
    if (gate.authenticated) {
        if (authPage || path == QLatin1String(paths::kSplash))
            return QString::fromLatin1(paths::kHome);
        return path;
    }
    return authPage ? path : QString::fromLatin1(paths::kLogin);
}

int shellIndexFor(const QString &path)
{
    const auto &entries = paths::kShellEntries;
    for (int i = 0; i < int(entries.size()); ++i) {
        if (path.startsWith(QLatin1String(entries[i])))
            return i;
    }
    return 0;
}

} // namespace morva
