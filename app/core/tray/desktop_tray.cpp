/*
 * Keeps the tray icon, menu and tooltip in step with the VPN and settings providers, and turns
 * tray and window events into actions. Provider changes enter through _onStateChanged, which
 * compares against the last signature and tooltip so that the tray is touched only when something
 * visible differs. Menu choices and window closing lead to connect, disconnect, show, hide or
 * _quit. start must run first, since it looks up the providers and makes the connections.
 */
#include "tray/desktop_tray.h"

#include "core/platform/tray.h"
#include "core/platform/window_manager.h"
#include "providers/root_scope.h"
#include "providers/settings_provider.h"
#include "providers/vpn_provider.h"
#include "tray/tray_menu.h"

#include <exception>

namespace morva {

// tray may be null. The update methods then do nothing, and closing the window quits the program.
DesktopTray::DesktopTray(RootScope &scope, Tray *tray, WindowManager &window, QObject *parent)
    : QObject(parent)
    , m_scope(scope)
    , m_tray(tray)
    , m_window(&window)
{
}

// Going away unregisters from the holders, the tray and the window: every
// registration is a connection that QObject ends with the receiver.
DesktopTray::~DesktopTray() = default;

// Call once: a second call would connect each signal again, and every event would be handled
// twice.
void DesktopTray::start()
{
    if (m_tray) {
        connect(m_tray, &Tray::iconClicked, this, &DesktopTray::_onIconClicked);
        connect(m_tray, &Tray::menuItemChosen, this, &DesktopTray::onTrayMenuItemClick);
    }
    connect(m_window, &WindowManager::closeRequested, this, &DesktopTray::onWindowClose);

    m_vpn = &m_scope.get<VpnProvider>();
    m_settings = &m_scope.get<SettingsProvider>();
    connect(m_vpn, &VpnProvider::changed, this, &DesktopTray::_onStateChanged);
    connect(m_settings, &SettingsProvider::changed, this, &DesktopTray::_onStateChanged);

    // Draws the initial state without waiting for a change. It does not record a signature, so the
    // first change may set the same icon and menu again.
    _syncTray();
}

void DesktopTray::_onStateChanged()
{
    if (!m_vpn || !m_settings)
        return;
    // Comes before the signature test because byte counts are not part of the signature; after it,
    // the figures would stand still while the state stays the same.
    _syncToolTip();
    const QString signature = traySignature(m_vpn->state(), m_vpn->serverInUse(), m_settings->language());
    if (signature == m_lastSignature)
        return;
    m_lastSignature = signature;
    _syncTray();
}

void DesktopTray::_syncTray()
{
    if (!m_tray || !m_vpn || !m_settings)
        return;
    const VpnState state = m_vpn->state();
    const std::optional<VpnProfile> server = m_vpn->serverInUse();
    try {
        const TrayIcon icon = trayIconFor(state);
        m_tray->setIcon(icon.asset, icon.isTemplate);
        m_tray->setContextMenu(trayMenu(state, server ? server->name : QString(), m_settings->language()));
    } catch (const std::exception &) {
        // The tray keeps its previous icon and menu.
    }
    _syncToolTip();
}

void DesktopTray::_syncToolTip()
{
    if (!m_tray || !m_vpn || !m_settings)
        return;
    const QString text
        = trayToolTip(m_vpn->state(), TrayFigures{m_vpn->uploadBytes(), m_vpn->downloadBytes(), m_vpn->errorCode()},
                      m_settings->language());
    // The figures change every second while connected; the tray hears only of a new text.
    if (text == m_lastToolTip)
        return;
    m_lastToolTip = text;
    m_tray->setToolTip(text);
}

void DesktopTray::_onIconClicked()
{
    // Either button opens the menu.
    if (m_tray)
        m_tray->popUpContextMenu();
}

void DesktopTray::onTrayMenuItemClick(const QString &key)
{
    if (key == QLatin1String("connect")) {
        // Passing this as context drops the callback if the tray object is gone by the time the
        // task ends. The result is ignored here.
        if (m_vpn)
            QCoro::connect(m_vpn->connect(), this, [](bool) {});
    } else if (key == QLatin1String("disconnect")) {
        if (m_vpn)
            QCoro::connect(m_vpn->disconnect(), this, [] {});
    } else if (key == QLatin1String("show")) {
        if (m_window) {
            m_window->show();
            m_window->focus();
        }
    } else if (key == QLatin1String("quit")) {
        QCoro::connect(_quit(), this, [] {});
    }
}

void DesktopTray::onWindowClose()
{
    if (!m_window)
        return;
    // With no tray icon a hidden window could not be brought back from the menu, so closing it
    // means quitting.
    if (!_trayShown()) {
        QCoro::connect(_quit(), this, [] {});
        return;
    }
    if (m_window->isPreventClose())
        m_window->hide();
}

bool DesktopTray::_trayShown() const
{
    return m_tray && m_tray->isAvailable();
}

QCoro::Task<> DesktopTray::_quit()
{
    // A second "quit", or a window close while the disconnect is still pending, ends here. The
    // flag is not reset, so the shutdown runs once.
    if (m_quitting)
        co_return;
    m_quitting = true;
    // This object can be destroyed while the disconnect is awaited. No member may be touched after
    // the wait until self has been checked.
    QPointer<DesktopTray> self(this);

    try {
        if (m_vpn)
            co_await m_vpn->disconnect();
    } catch (...) {
        // A failed disconnect does not stop the quit.
    }
    if (!self)
        co_return;
    // Each step has its own try, so a failure to remove the tray or to lift the close block does
    // not keep the window from being destroyed.
    try {
        if (m_tray)
            m_tray->destroy();
    } catch (...) {
    }
    if (!m_window)
        co_return;
    try {
        // Lifted before destroy so that the block which turns a close into a hide is no longer in
        // force.
        m_window->setPreventClose(false);
    } catch (...) {
    }
    m_window->destroy();
}

} // namespace morva
