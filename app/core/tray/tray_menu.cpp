/*
 * Turns the connection state, the server name and the language into what the tray shows: icon,
 * menu rows, tooltip and a text that tells when the menu has changed. The functions keep no state,
 * so equal arguments give equal results and a caller may run them in any order. Translated words
 * come from one constant table through trayText; the status row first maps the state to a key of
 * that table with statusWordKey.
 */
#include "tray/tray_menu.h"

#include "utils/byte_count.h"

#include <array>

namespace morva {

namespace {

// The key is plain ASCII and compared as Latin-1; the three texts are UTF-8 and must be read with
// fromUtf8.
struct TrayTextRow {
    const char *key;
    const char *en;
    const char *ru;
    const char *tr;
};

// The three "…" are U+2026.
constexpr std::array kTrayTexts{
    TrayTextRow{"connected", "Connected", "Подключено", "Bağlı"},
    TrayTextRow{"disconnected", "Disconnected", "Отключено", "Bağlı değil"},
    TrayTextRow{"connecting", "Connecting\u2026", "Подключение\u2026", "Bağlanıyor\u2026"},
    TrayTextRow{"connect", "Connect", "Подключить", "Bağlan"},
    TrayTextRow{"disconnect", "Disconnect", "Отключить", "Bağlantıyı Kes"},
    TrayTextRow{"show", "Show Window", "Показать окно", "Pencereyi Göster"},
    TrayTextRow{"quit", "Quit", "Выход", "Çıkış"},
    // Shown under the name when the tunnel was lost and three restores failed; the
    // keys are VpnProvider's error codes.
    TrayTextRow{"reconnect_failed_server", "Connection lost: the server doesn't answer",
                "Соединение потеряно: сервер не отвечает", "Bağlantı koptu: sunucu yanıt vermiyor"},
    TrayTextRow{"reconnect_failed_tunnel", "Connection lost: the tunnel didn't start again",
                "Соединение потеряно: туннель не запустился снова", "Bağlantı koptu: tünel yeniden başlamadı"},
    TrayTextRow{"reconnect_failed_service", "Connection lost: the MorvaVPN service doesn't answer",
                "Соединение потеряно: служба MorvaVPN не отвечает", "Bağlantı koptu: MorvaVPN hizmeti yanıt vermiyor"},
};

// Folds the states into three words: reconnecting and disconnecting also read "connecting", and an
// error reads "disconnected". Each returned word must be a key in kTrayTexts, or the status row
// would show the mark without a word.
const char *statusWordKey(VpnState state)
{
    switch (state) {
    case VpnState::connected: return "connected";
    case VpnState::connecting:
    case VpnState::reconnecting:
    case VpnState::disconnecting: return "connecting";
    case VpnState::disconnected:
    case VpnState::error: break;
    }
    return "disconnected";
}

TrayMenuItem item(const QString &key, const QString &label, bool enabled)
{
    return TrayMenuItem{key, label, enabled, false};
}

// Only the last flag marks a separator; the empty key gives a click handler nothing to match.
TrayMenuItem separator()
{
    return TrayMenuItem{QString(), QString(), false, true};
}

} // namespace

// The key picks the row and the language the column, with English for any language other than "ru"
// and "tr". A key outside the table gives an empty string, which trayToolTip uses to detect error
// codes without a text.
QString trayText(const QString &language, const QString &key)
{
    for (const TrayTextRow &row : kTrayTexts) {
        if (key != QLatin1String(row.key))
            continue;
        if (language == QLatin1String("ru"))
            return QString::fromUtf8(row.ru);
        if (language == QLatin1String("tr"))
            return QString::fromUtf8(row.tr);
        return QString::fromUtf8(row.en);
    }
    return {};
}

TrayIcon trayIconFor(VpnState state)
{
    if (state == VpnState::connected)
        return {QStringLiteral(":/assets/images/tray_icon_connected.png"), false};
    return {QStringLiteral(":/assets/images/tray_icon.png"), true};
}

QList<TrayMenuItem> trayMenu(VpnState state, const QString &serverName, const QString &language)
{
    // Only a full connection counts here, so while connecting the menu has the hollow mark and
    // still offers "connect".
    const bool connected = state == VpnState::connected;
    const QString mark = connected ? QStringLiteral("\u25CF") : QStringLiteral("\u25CB");

    QList<TrayMenuItem> menu;
    menu.append(item(QStringLiteral("status"),
                     mark + QStringLiteral("  ") + trayText(language, QString::fromLatin1(statusWordKey(state))),
                     false));
    if (!serverName.isEmpty())
        menu.append(item(QStringLiteral("server"), QStringLiteral("   ") + serverName, false));
    menu.append(separator());
    // The same word is the item's key and its text's key, so the label cannot disagree with the
    // action it stands for.
    const QString toggle = connected ? QStringLiteral("disconnect") : QStringLiteral("connect");
    menu.append(item(toggle, trayText(language, toggle), true));
    menu.append(item(QStringLiteral("show"), trayText(language, QStringLiteral("show")), true));
    menu.append(separator());
    menu.append(item(QStringLiteral("quit"), trayText(language, QStringLiteral("quit")), true));
    return menu;
}

QString trayToolTip(VpnState state, const TrayFigures &figures, const QString &language)
{
    QString text = QStringLiteral("MorvaVPN");
    if (state == VpnState::connected)
        return text + QStringLiteral("\n\u2191 ") + formatBytes(figures.uploadBytes) + QStringLiteral("  \u2193 ")
            + formatBytes(figures.downloadBytes);
    // An error code is looked up directly as a text key. The prefix test is needed as well,
    // because a code equal to another key, such as "quit", would otherwise put a menu word under
    // the name.
    if (state == VpnState::error && figures.errorCode) {
        const QString reason = trayText(language, *figures.errorCode);
        // Only the failures of the tray's table; others are told by the window.
        if (!reason.isEmpty() && figures.errorCode->startsWith(QLatin1String("reconnect_failed_")))
            return text + QLatin1Char('\n') + reason;
    }
    return text;
}

// No server and a server with an empty name give the same text; with the language "tr" both end in
// "||tr".
QString traySignature(VpnState state, const std::optional<VpnProfile> &server, const QString &language)
{
    return QString::fromLatin1(stateName(state)) + QLatin1Char('|') + (server ? server->name : QString())
        + QLatin1Char('|') + language;
}

} // namespace morva
