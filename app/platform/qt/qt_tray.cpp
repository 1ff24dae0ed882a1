#include "platform/qt/qt_tray.h"

#include "assets/brand_assets.h"

#include <QCursor>
#include <QPixmap>

namespace morva {

QtTray::QtTray(QObject *parent) : Tray(parent), m_menu(std::make_unique<QMenu>()) { }

QSystemTrayIcon *QtTray::icon()
{
    if (m_icon || !m_menu)
        return m_icon.get();
    // Made on first use: on Linux it asks the session bus for the desktop's
    // status notifier watcher and waits for the answer.
    m_icon = std::make_unique<QSystemTrayIcon>();
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit iconClicked(false);
        else if (reason == QSystemTrayIcon::Context)
            emit iconClicked(true);
    });
    return m_icon.get();
}

QtTray::~QtTray() = default;

bool QtTray::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTray::setIcon(const QString &asset, bool isTemplate)
{
    QSystemTrayIcon *trayIcon = icon();
    if (!trayIcon)
        return;
    QIcon picture(QPixmap::fromImage(assets::readArtwork(asset)));
    picture.setIsMask(isTemplate);
    trayIcon->setIcon(picture);
    trayIcon->show();
}

void QtTray::setContextMenu(const QList<TrayMenuItem> &items)
{
    if (!m_menu)
        return;
    // The menu is often rebuilt by the choice of one of its own items, while
    // that item is still being handled: the old items go later.
    for (QAction *old : m_menu->actions()) {
        m_menu->removeAction(old);
        old->deleteLater();
    }
    for (const TrayMenuItem &item : items) {
        if (item.separator) {
            m_menu->addSeparator();
            continue;
        }
        auto *action = new QAction(item.label, m_menu.get());
        action->setEnabled(item.enabled);
        action->setData(item.key);
        // Handled once the menu has closed, not inside its event handling.
        connect(
            action, &QAction::triggered, this, [this, key = item.key] { emit menuItemChosen(key); },
            Qt::QueuedConnection);
        m_menu->addAction(action);
    }
}

void QtTray::setToolTip(const QString &text)
{
    if (QSystemTrayIcon *trayIcon = icon())
        trayIcon->setToolTip(text);
}

void QtTray::popUpContextMenu()
{
    // Some trays open the menu themselves on a right click.
    if (m_menu && !m_menu->isVisible())
        m_menu->popup(QCursor::pos());
}

void QtTray::destroy()
{
    if (m_icon)
        m_icon->hide();
    m_icon.reset();
    m_menu.reset();
}

} // namespace morva
