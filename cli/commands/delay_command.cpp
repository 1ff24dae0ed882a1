// Measures servers' delays the way the servers screen does, and names the one
// Automatic would connect to.
#include "commands/commands.h"

#include "cli_io.h"
#include "providers/delay_provider.h"
#include "services/delay/delay_tester.h"
#include "services/delay/singbox_locator.h"
#include "utils/scheduler.h"
#include "utils/task_outcome.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QUrl>

namespace morva::cli {

namespace {

// The name made here is also the key under which the delay result is looked up and printed. The
// position counts from 0, so a first link without a fragment becomes "server-1".
VpnProfile profileOfLink(const QString &link, qsizetype position)
{
    // Takes everything after the first '#', so a later '#' stays part of the name, and decodes it:
    // "#My%20Node" becomes "My Node".
    const QString fragment = QUrl::fromPercentEncoding(link.section(QLatin1Char('#'), 1).toUtf8());
    const QString name = fragment.isEmpty() ? QStringLiteral("server-%1").arg(position + 1) : fragment;
    return VpnProfile{name, std::nullopt, link.trimmed(), true};
}

QString resultLine(const QString &name, const DelayResult &result)
{
    const QString kind = result.kind == DelayKind::http ? QStringLiteral("http") : QStringLiteral("tcp");
    // A result without milliseconds is a measurement that ended with no answer; a line with one
    // reads like "My Node", http, 85, split by tabs.
    const QString value = result.milliseconds ? QString::number(*result.milliseconds) : QStringLiteral("timeout");
    return name + QLatin1Char('\t') + kind + QLatin1Char('\t') + value;
}

int runDelay(const Command &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("singbox"), QString(), QStringLiteral("PATH")));
    parser.addOption(QCommandLineOption(QStringLiteral("tcp")));
    if (const auto status = parseArguments(parser, command, arguments))
        return *status;
    const QStringList links = parser.positionalArguments();
    if (links.isEmpty())
        return usageError(command, QStringLiteral("needs at least one LINK"));

    // An explicit --singbox wins even when --tcp is given too. With --tcp alone the path stays
    // empty, and with neither option the system is searched.
    std::optional<QString> singbox;
    if (parser.isSet(QStringLiteral("singbox")))
        singbox = parser.value(QStringLiteral("singbox"));
    else if (!parser.isSet(QStringLiteral("tcp")))
        singbox = locateSingbox(SingboxSearch::system());

    QList<VpnProfile> servers;
    for (qsizetype i = 0; i < links.size(); ++i)
        servers.append(profileOfLink(links[i], i));

    DelayTester tester([singbox] { return singbox; });
    QtScheduler scheduler;
    DelayProvider delays(tester, scheduler);
    // Connected before fastest() starts, so results that arrive while that call is awaited are
    // printed as well.
    QObject::connect(&delays, &DelayProvider::measured, [&delays](const QString &name) {
        if (const std::optional<DelayResult> result = delays.resultFor(name))
            printOut(resultLine(name, *result).toUtf8());
    });
    // There are two layers here: the outer value is missing when the task threw, the inner one
    // when no server was chosen. Both end as "automatic none".
    const TaskOutcome<std::optional<VpnProfile>> fastest = waitForOutcome(delays.fastest(servers));
    const bool chosen = fastest.value && *fastest.value;
    printOut(chosen ? "automatic " + (*fastest.value)->name.toUtf8() : QByteArray("automatic none"));
    // Automatic stops waiting after its bound; the rest still report.
    if (delays.measuring()) {
        // Entered only while something is still being measured, because the loop ends on a change
        // signal and none need follow once all is done.
        QEventLoop untilMeasured;
        QObject::connect(&delays, &DelayProvider::changed, &untilMeasured, [&] {
            if (!delays.measuring())
                untilMeasured.quit();
        });
        untilMeasured.exec();
    }
    // The status tells whether Automatic chose a server, not whether every server answered.
    return chosen ? kSuccess : kFailure;
}

} // namespace

Command delayCommand()
{
    return makeCommand(QStringLiteral("delay"), QStringLiteral("[--singbox PATH | --tcp] LINK..."),
                       QStringLiteral("measure each server's delay (\"name<TAB>http|tcp<TAB>ms|timeout\" as "
                                      "they arrive) and print \"automatic NAME\" when Automatic has chosen"),
                       runDelay);
}

} // namespace morva::cli
