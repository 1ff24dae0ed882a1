// fake-portal: the appearance settings of the XDG desktop portal, for tests.
//
// Owns org.freedesktop.portal.Desktop on the session bus and exports
// org.freedesktop.portal.Settings at /org/freedesktop/portal/desktop with
// ReadOne and Read (the value wrapped in one more variant) and the
// SettingChanged signal. Unknown keys answer org.freedesktop.portal.Error.NotFound.
//
//   fake-portal [--no-read-one] [<namespace> <key> <type> <value>]...
//
// --no-read-one behaves as a portal older than ReadOne. Each quadruple sets a
// value at start; <type> is u (unsigned), i (integer), b (true/false) or s
// (text). Commands on standard input, one a line:
//   set <namespace> <key> <type> <value>    stores the value, emits SettingChanged
//   quit
// "ready" is printed once the name is owned, "ok" after every command.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

namespace {

std::optional<QVariant> parseValue(const QString &type, const QString &text)
{
    bool ok = true;
    if (type == QLatin1String("u")) {
        const uint value = text.toUInt(&ok);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    if (type == QLatin1String("i")) {
        const int value = text.toInt(&ok);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    if (type == QLatin1String("b"))
        return QVariant(text == QLatin1String("true"));
    if (type == QLatin1String("s"))
        return QVariant(text);
    return std::nullopt;
}

class SettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit SettingsPortal(bool hasReadOne)
        : m_hasReadOne(hasReadOne)
    {
    }

    void set(const QString &group, const QString &key, const QVariant &value)
    {
        m_values.insert({group, key}, value);
        emit SettingChanged(group, key, QDBusVariant(value));
    }

public slots:
    QDBusVariant ReadOne(const QString &group, const QString &key)
    {
        if (!m_hasReadOne) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method \"ReadOne\""));
            return {};
        }
        return QDBusVariant(lookup(group, key));
    }

    QDBusVariant Read(const QString &group, const QString &key)
    {
        return QDBusVariant(QVariant::fromValue(QDBusVariant(lookup(group, key))));
    }

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    QVariant lookup(const QString &group, const QString &key)
    {
        const auto found = m_values.constFind({group, key});
        if (found != m_values.constEnd())
            return *found;
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                       QStringLiteral("Requested setting not found"));
        return QVariant(0u);
    }

    bool m_hasReadOne;
    QHash<QPair<QString, QString>, QVariant> m_values;
};

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool hasReadOne = !args.removeAll(QStringLiteral("--no-read-one"));
    if (args.size() % 4 != 0) {
        std::fprintf(stderr, "fake-portal: initial values come as <namespace> <key> <type> <value>\n");
        return 2;
    }

    SettingsPortal portal(hasReadOne);
    for (qsizetype i = 0; i < args.size(); i += 4) {
        const std::optional<QVariant> value = parseValue(args[i + 2], args[i + 3]);
        if (!value) {
            std::fprintf(stderr, "fake-portal: bad value %s\n", qPrintable(args[i + 3]));
            return 2;
        }
        portal.set(args[i], args[i + 1], *value);
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fake-portal: cannot register on the session bus: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    say("ready");

    // Standard input is read on a thread of its own; each command runs on the event loop.
    std::thread reader([&app, &portal] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QMetaObject::invokeMethod(&app, [&app, &portal, words] {
                if (words.value(0) == QLatin1String("quit")) {
                    app.quit();
                    return;
                }
                const std::optional<QVariant> value =
                    words.size() == 5 ? parseValue(words[3], words[4]) : std::nullopt;
                if (words.value(0) != QLatin1String("set") || !value) {
                    std::fprintf(stderr, "fake-portal: unknown command\n");
                    say("error");
                    return;
                }
                portal.set(words[1], words[2], *value);
                say("ok");
            });
        }
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit);
    });
    reader.detach();
    return app.exec();
}

#include "main.moc"
