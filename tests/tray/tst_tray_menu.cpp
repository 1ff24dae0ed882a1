// The tray's menu, icon, texts and signature as pure functions of the state,
// the selected server and the language.

#include "tray/tray_menu.h"

#include <QTest>

namespace morva {

namespace {

// One line per menu item: "key|label|on" or "key|label|off"; "---" for a separator.
QStringList describe(const QList<TrayMenuItem> &menu)
{
    QStringList lines;
    for (const TrayMenuItem &item : menu) {
        // A separator is reduced to its dashes, so whatever its key, label or enabled flag hold
        // plays no part in the comparison.
        if (item.separator)
            lines << QStringLiteral("---");
        else
            lines << item.key + QLatin1Char('|') + item.label + (item.enabled ? QStringLiteral("|on") : QStringLiteral("|off"));
    }
    return lines;
}

// Gives the five entries that end an expected menu. `toggle` arrives as "key|label" because its
// key changes with the state, while the other two are labels only: tail("connect|Connect", "Show
// Window", "Quit") gives "---", "connect|Connect|on", "show|Show Window|on", "---",
// "quit|Quit|on".
QStringList tail(const QString &toggle, const QString &show, const QString &quit)
{
    return {QStringLiteral("---"), toggle + QStringLiteral("|on"), QStringLiteral("show|") + show + QStringLiteral("|on"),
            QStringLiteral("---"), QStringLiteral("quit|") + quit + QStringLiteral("|on")};
}

} // namespace

// Qt Test calls a `_data` slot first and then the slot of the same name once for each row. The
// class has no fields, so the tests can run in any order.
class TrayMenuTest : public QObject {
    Q_OBJECT

private slots:
    // The rows cover all six states that the icon test below also lists. A server name has to show
    // up as a line of its own, and a language has to change the labels but not the keys.
    void menu_data()
    {
        QTest::addColumn<VpnState>("state");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");

        const QString frankfurt = QStringLiteral("🇩🇪 Almanya, Frankfurt");
        // The status and server lines are off because they only inform, which makes the toggle the
        // first item that can be chosen. The server line is indented by three spaces.
        QTest::newRow("disconnected, en, with server")
            << VpnState::disconnected << frankfurt << "en"
            << QStringList{"status|\u25CB  Disconnected|off", "server|   " + frankfurt + "|off"}
                   + tail("connect|Connect", "Show Window", "Quit");
        // An empty server name drops the server line altogether instead of leaving a blank one, so
        // this menu has six entries where the one above has seven.
        QTest::newRow("connected, en, no server")
            << VpnState::connected << QString() << "en"
            << QStringList{"status|\u25CF  Connected|off"} + tail("disconnect|Disconnect", "Show Window", "Quit");
        QTest::newRow("connected, tr, with server")
            << VpnState::connected << "EU" << "tr"
            << QStringList{"status|\u25CF  Bağlı|off", "server|   EU|off"}
                   + tail("disconnect|Bağlantıyı Kes", "Pencereyi Göster", "Çıkış");
        // The filled circle belongs to the connected state alone. While connecting, the circle is
        // hollow and the toggle still reads as Connect.
        QTest::newRow("connecting, ru")
            << VpnState::connecting << "EU" << "ru"
            << QStringList{"status|\u25CB  Подключение\u2026|off", "server|   EU|off"}
                   + tail("connect|Подключить", "Показать окно", "Выход");
        QTest::newRow("reconnecting, tr")
            << VpnState::reconnecting << QString() << "tr"
            << QStringList{"status|\u25CB  Bağlanıyor\u2026|off"} + tail("connect|Bağlan", "Pencereyi Göster", "Çıkış");
        // There is no text of its own for disconnecting: it shares the one for connecting. The
        // toggle already offers Connect, because only the connected state offers Disconnect.
        QTest::newRow("disconnecting reads as busy and offers Connect")
            << VpnState::disconnecting << QString() << "en"
            << QStringList{"status|\u25CB  Connecting\u2026|off"} + tail("connect|Connect", "Show Window", "Quit");
        // The menu says nothing about a failure. The error state gives the same lines as the
        // disconnected one, in this language and in the next row's.
        QTest::newRow("error reads as disconnected")
            << VpnState::error << QString() << "ru"
            << QStringList{"status|\u25CB  Отключено|off"} + tail("connect|Подключить", "Показать окно", "Выход");
        QTest::newRow("error, tr") << VpnState::error << QString() << "tr"
                                   << QStringList{"status|\u25CB  Bağlı değil|off"}
                                          + tail("connect|Bağlan", "Pencereyi Göster", "Çıkış");
        // The server name is passed through as it is; only the labels fall back to English.
        QTest::newRow("de has no table: English")
            << VpnState::connected << "EU" << "de"
            << QStringList{"status|\u25CF  Connected|off", "server|   EU|off"}
                   + tail("disconnect|Disconnect", "Show Window", "Quit");
        QTest::newRow("empty language: English")
            << VpnState::disconnected << QString() << QString()
            << QStringList{"status|\u25CB  Disconnected|off"} + tail("connect|Connect", "Show Window", "Quit");
    }
    void menu()
    {
        QFETCH(VpnState, state);
        QFETCH(QString, server);
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        // Both sides are lists of text lines, so a failure prints the first entry that differs.
        QCOMPARE(describe(trayMenu(state, server, language)), expected);
    }

    void ellipsisIsOneCharacter()
    {
        // The list holds C strings, so each turn makes a QString of its own; that is why the loop
        // variable is a value and not a reference.
        for (const QString language : {"en", "ru", "tr"}) {
            const QString busy = trayText(language, QStringLiteral("connecting"));
            // Both conditions are needed: the text has to end with U+2026, and three separate dots
            // must not be left anywhere in it. The text itself is printed on failure.
            QVERIFY2(busy.endsWith(QChar(0x2026)) && !busy.contains(QStringLiteral("...")), qPrintable(busy));
        }
    }

    // A key that the table lacks gives an empty string, not the key itself. QString() equals any
    // empty string, so the test does not tell null from empty.
    void unknownKeyHasNoText() { QCOMPARE(trayText(QStringLiteral("ru"), QStringLiteral("settings")), QString()); }

    // Only the connected state has an image of its own, and it is the only one that is not a
    // template. The other five share the plain image, so a change between them leaves the icon as
    // it is.
    void icon_data()
    {
        QTest::addColumn<VpnState>("state");
        QTest::addColumn<QString>("asset");
        QTest::addColumn<bool>("isTemplate");
        const QString plain = QStringLiteral(":/assets/images/tray_icon.png");
        QTest::newRow("connected") << VpnState::connected << ":/assets/images/tray_icon_connected.png" << false;
        QTest::newRow("disconnected") << VpnState::disconnected << plain << true;
        QTest::newRow("connecting") << VpnState::connecting << plain << true;
        QTest::newRow("reconnecting") << VpnState::reconnecting << plain << true;
        QTest::newRow("disconnecting") << VpnState::disconnecting << plain << true;
        QTest::newRow("error") << VpnState::error << plain << true;
    }
    void icon()
    {
        QFETCH(VpnState, state);
        QFETCH(QString, asset);
        QFETCH(bool, isTemplate);
        // The extra parentheses keep the preprocessor from taking the comma inside the braces as
        // the start of another macro argument.
        QCOMPARE(trayIconFor(state), (TrayIcon{asset, isTemplate}));
    }

    // A second line appears in two cases only: the traffic figures while connected, and the reason
    // after one of the reconnect_failed codes in the error state.
    void toolTip_data()
    {
        QTest::addColumn<VpnState>("state");
        QTest::addColumn<QString>("errorCode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        // The figures come in bytes and are shown in units of 1024 * 1024 with one decimal: 1536 *
        // 1024 bytes make 1.5 MB, and 20 * 1024 * 1024 make 20.0 MB.
        QTest::newRow("connected") << VpnState::connected << QString() << "en"
                                   << QStringLiteral("MorvaVPN\n\u2191 1.5 MB  \u2193 20.0 MB");
        QTest::newRow("disconnected") << VpnState::disconnected << QString() << "en" << "MorvaVPN";
        QTest::newRow("connecting") << VpnState::connecting << QString() << "ru" << "MorvaVPN";
        QTest::newRow("given up, ru") << VpnState::error << "reconnect_failed_server" << "ru"
                                      << "MorvaVPN\nСоединение потеряно: сервер не отвечает";
        QTest::newRow("given up, tr") << VpnState::error << "reconnect_failed_service" << "tr"
                                      << "MorvaVPN\nBağlantı koptu: MorvaVPN hizmeti yanıt vermiyor";
        QTest::newRow("given up, de") << VpnState::error << "reconnect_failed_tunnel" << "de"
                                      << "MorvaVPN\nConnection lost: the tunnel didn't start again";
        QTest::newRow("other errors are the window's") << VpnState::error << "connection_failed" << "en"
                                                       << "MorvaVPN";
        // An error code must not be looked up as if it were any text key: "connect" has a menu
        // label, and that label must not end up in the tooltip.
        QTest::newRow("an error code that is a tray key") << VpnState::error << "connect" << "en" << "MorvaVPN";
    }
    void toolTip()
    {
        QFETCH(VpnState, state);
        QFETCH(QString, errorCode);
        QFETCH(QString, language);
        QFETCH(QString, text);
        // Every row gets the same traffic, so the rows without figures show that the state hides
        // them and not a zero count. An empty code in the table stands for no error at all.
        const TrayFigures figures{1536 * 1024, 20 * 1024 * 1024,
                                  errorCode.isEmpty() ? std::nullopt : std::optional<QString>(errorCode)};
        QCOMPARE(trayToolTip(state, figures, language), text);
    }

    // The signature joins state, server name and language with bars. Without a server the middle
    // field is empty but both bars stay, as in "disconnecting||en", so the fields keep their
    // places. The profile's link is not part of it.
    void signature()
    {
        const VpnProfile eu{QStringLiteral("EU"), std::nullopt, QStringLiteral("trojan://x@eu.example:443#EU"), true};
        QCOMPARE(traySignature(VpnState::connected, eu, QStringLiteral("ru")), QStringLiteral("connected|EU|ru"));
        QCOMPARE(traySignature(VpnState::disconnecting, std::nullopt, QStringLiteral("en")),
                 QStringLiteral("disconnecting||en"));
    }
};

} // namespace morva


// Only a QCoreApplication is created, so the tests run without a display, and the functions they
// call must get by without widgets or pixmaps.
QTEST_GUILESS_MAIN(morva::TrayMenuTest)
#include "tst_tray_menu.moc"
