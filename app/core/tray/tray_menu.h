#pragma once

#include "models/vpn_profile.h"
#include "models/vpn_state.h"
#include "core/platform/tray.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace morva {

// The tray's own texts: a fixed table in English, Russian and Turkish that does
// not follow the interface catalogues. A language without a table, or a key
// the table lacks, gives the English text.
QString trayText(const QString &language, const QString &key);

// The icon for a connection state: the coloured one while connected, else the
// plain one drawn as a template so the system tints it.
struct TrayIcon {
    QString asset;
    bool isTemplate = true;

    bool operator==(const TrayIcon &) const = default;
};
TrayIcon trayIconFor(VpnState state);

// The context menu for a state, the name of the server in use (empty for none)
// and a language: status line, server line, connect or disconnect, show, quit.
QList<TrayMenuItem> trayMenu(VpnState state, const QString &serverName, const QString &language);

// What the icon's tooltip shows besides the state.
struct TrayFigures {
    std::int64_t uploadBytes = 0;
    std::int64_t downloadBytes = 0;
    std::optional<QString> errorCode;
};

// "MorvaVPN", and under it the bytes sent and received while connected ("↑ 1.5 MB
// ↓ 20.3 MB"), or why the connection was given up when restoring it failed.
QString trayToolTip(VpnState state, const TrayFigures &figures, const QString &language);

// What the menu depends on: "<state>|<server>|<language>". The menu is rebuilt
// only when this changes, so traffic counters never rebuild it.
QString traySignature(VpnState state, const std::optional<VpnProfile> &server, const QString &language);

} // namespace morva
