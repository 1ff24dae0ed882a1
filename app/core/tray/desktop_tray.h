#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

namespace morva {

class RootScope;
class SettingsProvider;
class Tray;
class VpnProvider;
class WindowManager;

// The client's icon in the system tray and what closing the window means.
//
// The icon and its menu mirror the connection state, and the icon's tooltip
// shows the traffic figures while connected; the menu connects,
// disconnects, brings the window back and quits. Closing the window only hides
// it while the tray is there; on a system without any tray it quits instead,
// since a hidden window could not be brought back. Quitting disconnects first,
// then removes the icon, lets the window close and destroys it; the host ends
// with its last window.
//
// start() looks the holders up in the scope and registers with them, the tray
// and the window; destroying the object unregisters everything. `tray` may be
// null when the tray service could not be registered.
class DesktopTray : public QObject {
    Q_OBJECT

public:
    DesktopTray(RootScope &scope, Tray *tray, WindowManager &window, QObject *parent = nullptr);
    ~DesktopTray() override;

    void start();

    void onTrayMenuItemClick(const QString &key);
    void onWindowClose();

    const QString &lastSignature() const { return m_lastSignature; }

    // Disconnects (awaited), removes the tray icon, turns prevent-close off and
    // destroys the window. Failures of the first three steps are ignored.
    QCoro::Task<> _quit();

private:
    void _onStateChanged();
    void _syncTray();
    void _syncToolTip();
    void _onIconClicked();
    bool _trayShown() const;

    RootScope &m_scope;
    QPointer<Tray> m_tray;
    QPointer<WindowManager> m_window;
    QPointer<VpnProvider> m_vpn;
    QPointer<SettingsProvider> m_settings;
    QString m_lastSignature;
    QString m_lastToolTip;
    bool m_quitting = false;
};

} // namespace morva
