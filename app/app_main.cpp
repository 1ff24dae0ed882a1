#include "app_main.h"

#include "platform/platform_services.h"
#include "providers/vpn_provider.h"
#include "services/helper_client.h"
#include "services/vpn_engine_desktop.h"
#include "ui/app/morva_vpn_app.h"

#include <QVBoxLayout>
#include <QWidget>

namespace morva {

namespace {

constexpr QSize kWindowSize(460, 860);
constexpr auto kHelperSocketPath = "/var/run/morvavpn-helper.sock";

} // namespace

// The long-lived services, built once by run() and kept until the process ends.
struct AppMain::Services {
    std::unique_ptr<HelperClient> helper;
    std::unique_ptr<VpnEngineDesktop> engine;
};

AppMain::AppMain(PlatformServices &platform)
    : m_platform(platform)
    , m_services(std::make_unique<Services>())
{
}

AppMain::~AppMain()
{
    m_scope.tearDown();
    delete m_root;
}

QCoro::Task<> AppMain::run()
{
    WindowManager &window = *m_platform.windowManager;
    window.prepare(WindowOptions{kWindowSize, kWindowSize, kWindowSize, true, QStringLiteral("MorvaVPN")});
    // Showing the window does not wait for the storage to open.
    showWindow();

    Services &services = *m_services;
    services.helper = std::make_unique<HelperClient>(QString::fromLatin1(kHelperSocketPath));
    services.engine = std::make_unique<VpnEngineDesktop>(*services.helper);

    m_scope.registerFactory<VpnProvider>([&services] {
        return std::make_unique<VpnProvider>(nullptr, services.engine.get(), nullptr, nullptr);
    });

    QWidget *host = window.contentHost();
    QLayout *layout = host->layout() ? host->layout() : new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    m_root = new MorvaVPNApp(m_scope, host);
    layout->addWidget(m_root);
    co_return;
}

void AppMain::showWindow()
{
    WindowManager &window = *m_platform.windowManager;
    // A close request reaches the application instead of closing the window;
    // until the tray exists it only hides the window.
    window.setPreventClose(true);
    QObject::connect(&window, &WindowManager::closeRequested, &window, [&window] { window.hide(); });
    window.show();
    window.focus();
}

} // namespace morva
