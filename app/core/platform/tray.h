#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace morva {

// One line of the tray's context menu; a separator has no key.
struct TrayMenuItem {
    QString key;
    QString label;
    bool enabled = true;
    bool separator = false;

    bool operator==(const TrayMenuItem &) const = default;
};

// The icon in the system's tray (the menu bar on macOS) and its context menu.
class Tray : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Tray() override = default;

    // False when the system shows no tray at all.
    virtual bool isAvailable() const = 0;
    // `asset` is a resource path such as ":/assets/images/tray_icon.png". A
    // template icon is drawn by the system in the colour of the menu bar.
    virtual void setIcon(const QString &asset, bool isTemplate) = 0;
    virtual void setContextMenu(const QList<TrayMenuItem> &items) = 0;
    // The text shown while the pointer rests on the icon; lines end with "\n".
    virtual void setToolTip(const QString &text) = 0;
    virtual void popUpContextMenu() = 0;
    virtual void destroy() = 0;

signals:
    void iconClicked(bool secondaryButton);
    void menuItemChosen(const QString &key);
};

} // namespace morva
