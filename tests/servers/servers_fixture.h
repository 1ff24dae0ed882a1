#pragma once

// The application root over the scripted holders, opened at the servers
// screen, with a dozen servers to show.

#include "providers/vpn_provider.h"
#include "ui/app/morva_vpn_app.h"
#include "ui/app/router.h"
#include "ui/gallery/scripted_root.h"
#include "ui/screens/servers/server_list_model.h"
#include "ui/screens/servers/servers_screen.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>

namespace morva::testing {

inline QList<VpnProfile> sampleServers()
{
    const char *names[] = {
        "🇩🇪 — Berlin",      "Germany Frankfurt", "Germany 2",      "Premium Node 7",
        "Almanya, Munich",   "USA - New York",    "Türkiye, İstanbul", "🇯🇵 | Tokyo",
        "Japan Osaka",       "🇧🇷 São Paulo",     "Finland Helsinki", "Server",
    };
    QList<VpnProfile> servers;
    for (const char *name : names) {
        const QString text = QString::fromUtf8(name);
        servers.append(VpnProfile{text, std::nullopt, QStringLiteral("vless://id@example.test:443#") + text, true});
    }
    return servers;
}

struct ServersRoot {
    ScriptedRoot fixture;
    std::unique_ptr<MorvaVPNApp> app;
    VpnProvider &vpn = fixture.scope.get<VpnProvider>();

    ServersRoot()
    {
        RootOptions options;
        options.redirect = [](const QString &path) { return path; };
        app = std::make_unique<MorvaVPNApp>(fixture.scope, std::move(options));
        app->resize(460, 860);
        app->show();
    }

    QString path() const { return app->router().currentPath(); }
    ServersScreen *screen() const { return qobject_cast<ServersScreen *>(app->currentScreen()); }

    // Opens the servers screen and waits for the refresh it starts after its
    // first frame; without a signed-in account that refresh fails.
    [[nodiscard]] bool enter()
    {
        app->router().go(QStringLiteral("/servers"));
        if (!screen() || !QTest::qWaitForWindowExposed(app.get()))
            return false;
        checkModel(screen()->model());
        if (vpn.demoMode())
            return true;
        return QTest::qWaitFor([this] { return vpn.errorCode().has_value(); });
    }

    // Every change the screen makes to its list model from here on is checked
    // against the item-model contract; a breach ends the test at once.
    static void checkModel(ServerListModel *model)
    {
        if (model->findChild<QAbstractItemModelTester *>())
            return;
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal, model);
    }

    // Puts the holder in a state with `servers` and an optional selection.
    void show(const QList<VpnProfile> &servers, std::optional<qsizetype> selected = std::nullopt,
              VpnState state = VpnState::disconnected, std::optional<QString> errorCode = std::nullopt)
    {
        VpnPreview preview;
        preview.state = state;
        preview.profiles = servers;
        if (selected)
            preview.selected = servers.at(*selected);
        preview.errorCode = std::move(errorCode);
        vpn.showPreview(preview);
    }
};

} // namespace morva::testing
