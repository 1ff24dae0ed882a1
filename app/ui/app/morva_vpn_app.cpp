#include "ui/app/morva_vpn_app.h"

#include "providers/auth_provider.h"
#include "providers/root_scope.h"
#include "providers/settings_provider.h"
#include "ui/animation/motion.h"
#include "ui/app/main_shell.h"
#include "ui/app/redirect_rule.h"
#include "ui/app/router.h"
#include "ui/controls/notice_bar.h"
#include "ui/l10n/app_localizations.h"
#include "ui/l10n/localization_support.h"
#include "ui/l10n/toolkit_translations.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"
#include "ui/theme/theme_controller.h"
#include "ui/theme/theme_fonts.h"

#include <QPainter>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

namespace morva {

MorvaVPNApp::MorvaVPNApp(RootScope &scope, RootOptions options, QWidget *parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("MorvaVPNApp"));
    // The process's one ticker and the event loop's timers, unless a test brings its own.
    Motion &shared = Motion::application();
    m_motion = new Motion(m_options.ticker != nullptr ? m_options.ticker : &shared.ticker(),
                          m_options.scheduler ? m_options.scheduler.get() : &shared.scheduler(), this);
    setMotion(this, m_motion);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_theme
        = std::make_unique<ThemeController>(this, m_options.appearance, ThemeController::StyleSheet::HoldUntilReleased);
    m_toolkitTexts = std::make_unique<ToolkitTranslations>();

    AuthProvider &auth = m_scope.get<AuthProvider>();

    m_splashTimer = m_motion->scheduler().callAfter(m_options.splashMinimum, [this] { _onSplashTimer(); });

    QSet<QString> known;
    for (const Location &location : m_options.locations)
        known.insert(location.path);
    Router::Redirect redirect = m_options.redirect;
    if (!redirect) {
        redirect = [this, &auth](const QString &path) {
            return redirectFor(path, RouteGate{auth.initialized(), auth.isAuthenticated(), m_splashDone});
        };
    }
    m_router = std::make_unique<Router>(known, std::move(redirect));
    connect(m_router.get(), &Router::locationChanged, this, &MorvaVPNApp::_show);
    // On the next turn of the loop: a screen whose sign-in just finished takes
    // its own last steps (the demo switch before "/home") before the rule
    // replaces it.
    connect(&auth, &AuthProvider::changed, m_router.get(), &Router::refresh, Qt::QueuedConnection);
    connect(this, &MorvaVPNApp::routerRefreshChanged, m_router.get(), &Router::refresh);

    SettingsProvider &settings = m_scope.get<SettingsProvider>();
    connect(&settings, &SettingsProvider::changed, this, &MorvaVPNApp::_applySettings);
    _applySettings();

    m_router->go(QStringLiteral("/"));
}

MorvaVPNApp::~MorvaVPNApp()
{
    m_splashTimer.reset();
    m_firstFrameLimit.reset();
    m_theme.reset();
    // Screens may still hold references to the router while they go.
    delete m_page;
}

MainShell *MorvaVPNApp::shell() const
{
    return m_shell;
}

void MorvaVPNApp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), appTheme(this)->colorScheme().pageBackground);
}

void MorvaVPNApp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_firstFrameAwaited)
        return;
    m_firstFrameAwaited = true;
    // The first frame is painted and flushed while the window's first
    // exposure is handled; a call queued then runs after it. A call queued
    // now could run before it: the exposure arrives from the display later.
    QWindow *handle = window()->windowHandle();
    if (handle && !handle->isExposed()) {
        m_exposedWindow = handle;
        handle->installEventFilter(this);
        m_firstFrameLimit = m_motion->scheduler().callAfter(m_options.firstFrameLimit, [this] { _afterFirstFrame(); });
        return;
    }
    QMetaObject::invokeMethod(this, &MorvaVPNApp::_afterFirstFrame, Qt::QueuedConnection);
}

bool MorvaVPNApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_exposedWindow && event->type() == QEvent::Expose && m_exposedWindow->isExposed()) {
        m_exposedWindow->removeEventFilter(this);
        m_exposedWindow = nullptr;
        QMetaObject::invokeMethod(this, &MorvaVPNApp::_afterFirstFrame, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void MorvaVPNApp::_afterFirstFrame()
{
    if (m_firstFrameShown)
        return;
    m_firstFrameShown = true;
    m_firstFrameLimit.reset();
    if (m_exposedWindow)
        m_exposedWindow->removeEventFilter(this);
    // The first frame (the splash) draws no text and no standard widget;
    // every later one may.
    loadThemeFonts();
    m_theme->releaseStyleSheet();
    // Neither is awaited: the router follows the holders' notifications.
    QCoro::connect(m_scope.get<SettingsProvider>().load(), this, [this] { _noticeUnsavedSettings(); });
    QCoro::connect(m_scope.get<AuthProvider>().checkAuth(), this, [] {});
    emit firstFrameShown();
}

void MorvaVPNApp::_noticeUnsavedSettings()
{
    if (m_scope.get<SettingsProvider>().canSave())
        return;
    showErrorNotice(this, AppLocalizations::of(this).settingsNotSaved());
}

void MorvaVPNApp::_onSplashTimer()
{
    m_splashTimer.reset();
    m_splashDone = true;
    ++m_routerRefresh;
    emit routerRefreshChanged(m_routerRefresh);
}

void MorvaVPNApp::_show(const QString &path)
{
    const auto location = std::find_if(m_options.locations.begin(), m_options.locations.end(),
                                       [&path](const Location &l) { return l.path == path; });
    if (location == m_options.locations.end())
        return;

    ScreenContext context{m_scope, *m_router};
    if (location->inShell) {
        if (!m_shell) {
            _retire(m_page);
            m_shell = new MainShell(this);
            connect(m_shell, &MainShell::navigate, m_router.get(), &Router::go);
            m_page = m_shell;
            layout()->addWidget(m_shell);
        }
        m_screen = location->build(context, m_shell);
        m_shell->setScreen(m_screen, path);
        m_shell->show();
        return;
    }

    _retire(m_page);
    m_screen = location->build(context, this);
    m_page = m_screen;
    layout()->addWidget(m_screen);
    m_screen->show();
}

void MorvaVPNApp::_retire(QWidget *page)
{
    // The page may be the one whose handler asked for this navigation.
    if (!page)
        return;
    layout()->removeWidget(page);
    page->hide();
    page->deleteLater();
}

void MorvaVPNApp::_applySettings()
{
    const SettingsProvider &settings = m_scope.get<SettingsProvider>();
    m_theme->setMode(settings.theme());

    // An explicit choice wins; otherwise the device's language when it is one we speak.
    const std::optional<QLocale> chosen = settings.locale();
    const QString language = chosen ? languageCodeOf(*chosen)
                                    : SettingsProvider::resolveSupportedLanguage(languageCodeOf(QLocale::system()));
    const QString supported = SettingsProvider::resolveSupportedLanguage(language);
    setActiveLocalizations(this, lookupAppLocalizations(QLocale(supported)));
    m_toolkitTexts->apply(supported);
    emit settingsApplied();
}

} // namespace morva
