#include "ui/gallery/gallery_states.h"

#include "providers/settings_provider.h"
#include "ui/gallery/scripted_root.h"

#include <qcoro/qcorotask.h>

namespace morva {

namespace {

// A setting changed through the provider, as the screen's own controls do. A
// theme chosen here restyles the window as it does in the program; the
// gallery has no system appearance, so "system" looks dark.
GalleryState withSetting(const char *name, const char *key, QVariant value)
{
    return {QString::fromLatin1(name), [key, value](GalleryStage &stage) {
                SettingsProvider &settings = stage.root.scope.get<SettingsProvider>();
                QCoro::waitFor(settings.set(QString::fromLatin1(key), value));
            }};
}

} // namespace

std::vector<GalleryState> settingsGalleryStates()
{
    return {
        withSetting("theme-dark", "theme", QStringLiteral("dark")),
        withSetting("theme-light", "theme", QStringLiteral("light")),
        withSetting("theme-system", "theme", QStringLiteral("system")),
        withSetting("notifications-off", "notifications", false),
    };
}

} // namespace morva
