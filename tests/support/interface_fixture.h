#pragma once

// The whole interface over the scripted holders in a shown window, its clock
// in the test's hands, signed out and past the splash.

#include "manual_scheduler.h"
#include "providers/auth_provider.h"
#include "providers/settings_provider.h"
#include "providers/vpn_provider.h"
#include "ui/app/morva_vpn_app.h"
#include "ui/app/router.h"
#include "ui/gallery/scripted_root.h"

#include <QTest>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace morva::testing {

struct Interface {
    ScriptedRoot root;
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    std::unique_ptr<MorvaVPNApp> app;
    AuthProvider &auth = root.scope.get<AuthProvider>();
    VpnProvider &vpn = root.scope.get<VpnProvider>();
    SettingsProvider &settings = root.scope.get<SettingsProvider>();

    // The API client talks to `apiBaseUrl`; by default to a port where nothing listens.
    explicit Interface(const QString &apiBaseUrl = QStringLiteral("http://127.0.0.1:9"))
        : root(QLocale(QLocale::English), apiBaseUrl)
    {
        using namespace std::chrono_literals;
        RootOptions options;
        options.scheduler = clock;
        app = std::make_unique<MorvaVPNApp>(root.scope, std::move(options));
        app->resize(460, 860);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        QTRY_VERIFY(auth.initialized());
        clock->advanceTo(1500ms);
    }

    QString path() const { return app->router().currentPath(); }

    // Signs in as the login screen does: the demo account also switches the
    // connection to its simulated mode.
    void signInDemo()
    {
        const DemoAccount demo = ScriptedRoot::demoAccount();
        QCOMPARE(QCoro::waitFor(auth.login(demo.email, demo.password)), LoginResult::success);
        vpn.setDemoMode(auth.isDemo());
    }
};

} // namespace morva::testing
