// morva-fake-service: the stand-in service on a local port, for running the
// client by hand without the real service.
#include "fake_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

// Builds the whole service from the command line, then hands control to the Qt event loop, which
// answers requests until the process ends. Options are parsed and the numbers checked first, then
// the subscription document is chosen, its usage header replaced if asked, and the journal hooked
// to the service's signal. Listening comes last, so the first request already meets the final
// settings. Unusable numbers end with status 2; a file that can't be opened or a port that can't
// be bound ends with 1.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("morva-fake-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A stand-in MorvaVPN service on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (default 8787)."),
                                        QStringLiteral("port"), QStringLiteral("8787"));
    const QCommandLineOption lifetimeOption(QStringLiteral("token-lifetime"),
                                            QStringLiteral("Seconds an access token stays valid (default 3600)."),
                                            QStringLiteral("seconds"), QStringLiteral("3600"));
    const QCommandLineOption journalOption(
        QStringLiteral("journal"), QStringLiteral("Append each request (method, path, body) to a file, one JSON line each."),
        QStringLiteral("file"));
    const QCommandLineOption subscriptionOption(
        QStringLiteral("subscription"),
        QStringLiteral("Serve the share links in this file (one a line) in place of the example ones."),
        QStringLiteral("file"));
    const QCommandLineOption userInfoOption(
        QStringLiteral("userinfo"),
        QStringLiteral("Send this subscription-userinfo header (upload=…; download=…; total=…; expire=…) "
                       "in place of the example one."),
        QStringLiteral("value"));
    parser.addOption(portOption);
    parser.addOption(userInfoOption);
    parser.addOption(lifetimeOption);
    parser.addOption(journalOption);
    parser.addOption(subscriptionOption);
    parser.process(app);

    // A failed conversion returns 0, and 0 is a valid port here (pick a free one), so only the
    // flag tells "abc" from "0".
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool lifetimeOk = false;
    const int lifetime = parser.value(lifetimeOption).toInt(&lifetimeOk);
    // The range is checked before the later cast to quint16, where 65536 would wrap to 0 and
    // silently mean a free port.
    if (!portOk || port > 65535 || !lifetimeOk || lifetime <= 0) {
        std::fprintf(stderr, "morva-fake-service: --port needs 0-65535 and --token-lifetime a positive number\n");
        return 2;
    }

    morva::fake::FakeService service;
    service.setAccessTokenLifetime(std::chrono::seconds(lifetime));
    morva::fake::FakeService::Subscription document = morva::fake::FakeService::defaultSubscription();
    if (parser.isSet(subscriptionOption)) {
        QFile links(parser.value(subscriptionOption));
        if (!links.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "morva-fake-service: cannot read the subscription %s\n", qPrintable(links.fileName()));
            return 1;
        }
        document = morva::fake::FakeService::subscriptionOf(links.readAll());
    }
    // Runs after the document is chosen, so it applies to the example links and to a links file
    // alike. The binding is by reference and edits the header in place; a document without that
    // header gets none added.
    if (parser.isSet(userInfoOption)) {
        for (auto &[name, value] : document.headers) {
            if (name == "subscription-userinfo")
                value = parser.value(userInfoOption).toUtf8();
        }
    }
    service.setSubscription(document);
    // Declared outside the branch because the handler below holds it by reference and runs from
    // the event loop, long after the branch has ended.
    QFile journal(parser.value(journalOption));
    if (parser.isSet(journalOption)) {
        if (!journal.open(QIODevice::WriteOnly | QIODevice::Append)) {
            std::fprintf(stderr, "morva-fake-service: cannot write the journal %s\n", qPrintable(journal.fileName()));
            return 1;
        }
        using morva::fake::FakeService;
        using morva::fake::Json;
        QObject::connect(&service, &FakeService::requestRecorded, &app, [&journal](const FakeService::Recorded &request) {
            // Json is the ordered variant, so each line keeps its keys as method, path, body.
            const Json line{{"method", request.method.toStdString()},
                            {"path", request.path.toStdString()},
                            {"body", request.body.toStdString()}};
            // A body that is not UTF-8 is kept readable rather than dropped.
            journal.write(QByteArray::fromStdString(line.dump(-1, ' ', false, Json::error_handler_t::replace)) + '\n');
            // Flushed per request, so whoever follows the file sees each line at once and a killed
            // process loses none already written.
            journal.flush();
        });
    }
    if (!service.listen(static_cast<quint16>(port))) {
        std::fprintf(stderr, "morva-fake-service: cannot listen on port %u: %s\n", port,
                     qPrintable(service.errorString()));
        return 1;
    }
    // The address is asked of the service, not taken from the option: with --port 0 the real port
    // is known only after listen().
    std::printf("morva-fake-service: listening on %s\n", qPrintable(service.baseUrl()));
    std::printf("  accounts: %s and %s (second factor %s), password %s\n", morva::fake::FakeService::kUserEmail,
                morva::fake::FakeService::kTwoFactorEmail, morva::fake::FakeService::kTotpCode,
                morva::fake::FakeService::kPassword);
    // Output to a pipe is block-buffered and exec() doesn't return while serving, so without this
    // a script waiting for the address would see nothing.
    std::fflush(stdout);
    return app.exec();
}
