#pragma once

#include "core/platform/tray.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <memory>

namespace morva {

// The system tray through QSystemTrayIcon: a StatusNotifierItem where a
// watcher runs, the X11 tray otherwise, the menu bar on macOS.
class QtTray final : public Tray {
    Q_OBJECT

public:
    explicit QtTray(QObject *parent = nullptr);
    ~QtTray() override;

    bool isAvailable() const override;
    void setIcon(const QString &asset, bool isTemplate) override;
    void setContextMenu(const QList<TrayMenuItem> &items) override;
    void setToolTip(const QString &text) override;
    void popUpContextMenu() override;
    void destroy() override;

private:
    // The icon, made on first use; none once destroyed.
    QSystemTrayIcon *icon();

    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace morva
