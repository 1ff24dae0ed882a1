/*
 * Renders one screen of the real app to a PNG. A request is checked first, then settings are
 * stored in a scripted root, the app is built on it and sent to the location, and the event loop
 * runs until the screen has settled. A scripted state, if one was named, is applied after that and
 * given its own time to settle before the window is grabbed.
 */
#include "ui/gallery/gallery.h"

#include "providers/settings_provider.h"
#include "ui/app/morva_vpn_app.h"
#include "ui/app/router.h"
#include "ui/gallery/gallery_states.h"
#include "ui/gallery/scripted_root.h"
#include "ui/l10n/localization_support.h"
#include "ui/theme/theme_controller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <qcoro/qcorotask.h>

namespace morva {

namespace {

constexpr QSize kWindowSize(460, 860);

// Keeps processing events instead of sleeping, since animations and timers advance only while the
// event loop runs. It returns once the minimum time has passed and no theme fade is running, so a
// long fade extends the wait.
void settle(MorvaVPNApp &app, int minimumMs)
{
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < minimumMs || app.theme().isFading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

QStringList galleryStateNames(const QString &screen)
{
    QStringList names;
    for (const GalleryState &state : galleryStates(screen))
        names << state.name;
    return names;
}

QStringList galleryScreens()
{
    QStringList names;
    // Drops the leading slash, which renderGalleryScreen puts back for the router.
    for (const Location &location : locationTable())
        names << location.path.mid(1);
    return names;
}

QString renderGalleryScreen(const GalleryRequest &request)
{
    if (!galleryScreens().contains(request.screen))
        return QStringLiteral("unknown screen \"%1\"; one of: %2").arg(request.screen, galleryScreens().join(u", "));
    if (!setting::isSupportedLanguage(request.language))
        return QStringLiteral("unknown language \"%1\"; one of: %2")
            .arg(request.language, supportedLanguages().join(u", "));
    if (request.theme != u"dark" && request.theme != u"light")
        return QStringLiteral("unknown theme \"%1\"; one of: dark, light").arg(request.theme);

    const std::vector<GalleryState> states = galleryStates(request.screen);
    // Points into `states`, which therefore has to stay alive and unchanged until prepare() has
    // run.
    const GalleryState *scripted = nullptr;
    for (const GalleryState &state : states)
        if (state.name == request.state)
            scripted = &state;
    // The splash is exempt because its "entrance" state is no scripted entry; it only shortens the
    // settling time below.
    if (!request.state.isEmpty() && request.screen != u"splash" && !scripted) {
        QStringList names;
        for (const GalleryState &state : states)
            names << state.name;
        return QStringLiteral("unknown state \"%1\" of %2; one of: %3")
            .arg(request.state, request.screen, names.join(u", "));
    }

    // Declared before the app so that it is destroyed after it; the app is built on this root's
    // scope.
    ScriptedRoot root;
    SettingsProvider &settings = root.scope.get<SettingsProvider>();
    // Both updates are waited for, so theme and language are set before the app is constructed.
    QCoro::waitFor(settings.update({{setting::kTheme, request.theme}}));
    QCoro::waitFor(settings.setLanguage(request.language));

    RootOptions options;
    // Returns each path unchanged, so this hook doesn't divert the requested location.
    options.redirect = [](const QString &path) { return path; };
    MorvaVPNApp app(root.scope, std::move(options));
    app.resize(kWindowSize);
    app.show();
    app.router().go(QLatin1Char('/') + request.screen);
    // Let a theme change finish its cross-fade and the screen settle.
    // The splash is shown after its entrance unless the mid-entrance state is asked for.
    int settleMs = 400;
    if (request.screen == u"splash")
        settleMs = request.state == u"entrance" ? 650 : 1500;
    else if (request.screen == u"login" || request.screen == u"register")
        settleMs = 900; // after their 800 ms fade-in
    settle(app, settleMs);
    if (scripted) {
        GalleryStage stage{root, app};
        scripted->prepare(stage);
        settle(app, 400);
    }

    const QPixmap picture = app.grab();
    if (!picture.save(request.outputFile, "PNG"))
        return QStringLiteral("cannot write %1").arg(request.outputFile);
    return {};
}

} // namespace morva
