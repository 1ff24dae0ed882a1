#pragma once

// The whole interface over the in-memory scripted root, its API pointed at the
// stand-in service on loopback, the real redirect rule and a splash timer the
// test moves by hand. The home location records whether demo mode was on
// when its screen was built.

#include "fake_service.h"
#include "manual_scheduler.h"
#include "core/platform/url_opener.h"
#include "providers/vpn_provider.h"
#include "ui/app/morva_vpn_app.h"
#include "ui/app/router.h"
#include "ui/controls/alert_card.h"
#include "ui/controls/app_alert.h"
#include "ui/controls/notice_bar.h"
#include "ui/gallery/scripted_root.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <memory>
#include <optional>

namespace morva::testing {

inline const QString kLoginPath = QStringLiteral("/api/mobile/v1/auth/login");
inline const QString kRegisterPath = QStringLiteral("/api/mobile/v1/auth/register");

struct AuthHarnessOptions {
    QString language = QStringLiteral("en");
    bool withOpener = true;
};

struct AuthScreenHarness {
    fake::FakeService service;
    ScriptedRoot root;
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    std::optional<bool> demoModeWhenHomeBuilt;
    std::unique_ptr<MorvaVPNApp> app;

    explicit AuthScreenHarness(AuthHarnessOptions options = {})
    {
        if (!service.listen())
            qFatal("the stand-in service cannot listen");
        // The holders are built on their first lookup, so the API can still be
        // pointed at the stand-in service here.
        root.api = std::make_unique<ApiService>(service.baseUrl(), *root.storage, *root.identity);
        if (!options.withOpener)
            root.launcherOpener = nullptr;
        QCoro::waitFor(root.scope.get<SettingsProvider>().set(QStringLiteral("language"), options.language));

        RootOptions rootOptions;
        rootOptions.scheduler = clock;
        for (Location &location : rootOptions.locations) {
            if (location.path != QLatin1String("/home"))
                continue;
            location.build = [this](ScreenContext &context, QWidget *parent) -> QWidget * {
                demoModeWhenHomeBuilt = context.scope.get<VpnProvider>().demoMode();
                return new QLabel(QStringLiteral("home"), parent);
            };
        }
        app = std::make_unique<MorvaVPNApp>(root.scope, std::move(rootOptions));
        app->resize(460, 860);
        app->show();
        if (!QTest::qWaitForWindowExposed(app.get()))
            qFatal("the window never showed");
        QCoreApplication::processEvents();
        clock->advanceTo(std::chrono::milliseconds(1500));
    }

    AuthProvider &auth() { return root.scope.get<AuthProvider>(); }
    VpnProvider &vpn() { return root.scope.get<VpnProvider>(); }
    QString path() const { return app->router().currentPath(); }

    template <typename Screen>
    Screen *screen() const
    {
        return qobject_cast<Screen *>(app->currentScreen());
    }

    ModalOverlay *alert() const { return app->findChild<ModalOverlay *>(); }
    AlertCard *alertCard() const { return app->findChild<AlertCard *>(); }
    NoticeBar *notice() const { return app->findChild<NoticeBar *>(); }

    // The last JSON body sent to `path`.
    fake::Json lastBodyTo(const QString &path) const
    {
        const auto requests = service.requestsTo(path);
        return requests.isEmpty() ? fake::Json() : requests.constLast().json();
    }
};

inline QString jsonText(const fake::Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return {};
    return QString::fromStdString(object[key].get<std::string>());
}

} // namespace morva::testing
