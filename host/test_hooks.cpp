/*
 * Turns environment variables into a helper socket path for the application's options and into a
 * server switch on the running application.
 */
#include "test_hooks.h"

#include "providers/vpn_provider.h"

#include <QUrl>

namespace morva {

AppMainOptions testHookOptions()
{
    AppMainOptions options;
    options.helperSocketPath = qEnvironmentVariable("MORVA_TEST_HELPER_SOCKET");
    return options;
}

void applyTestHooks(AppMain &app)
{
    const QString link = qEnvironmentVariable("MORVA_TEST_SERVER");
    if (link.isEmpty() || !app.root())
        return;
    // The link's fragment names the server: a link ending in #My%20Server gives "My Server".
    QString name = QUrl(link).fragment(QUrl::FullyDecoded);
    if (name.isEmpty())
        name = QStringLiteral("Server");
    QCoro::connect(app.rootScope().get<VpnProvider>().switchTo(VpnProfile{name, std::nullopt, link, true}), app.root(),
                   [] {});
}

} // namespace morva
