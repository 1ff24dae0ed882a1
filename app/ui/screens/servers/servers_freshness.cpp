/*
 * Turns a load time, a failure code and a lost server's name into localized lines, each empty when
 * there is nothing to tell.
 */
#include "ui/screens/servers/servers_freshness.h"

#include "ui/formatters/error_messages.h"
#include "ui/formatters/remark_flags.h"
#include "ui/l10n/app_localizations.h"

namespace morva {

QString serversUpdatedText(const AppLocalizations &l10n, const std::optional<QDateTime> &updatedAt,
                           const QDateTime &now)
{
    if (!updatedAt)
        return {};
    // Whole minutes, rounded towards zero: 59 seconds give 0 and 119 seconds give 1. A future time
    // gives zero or less and so falls into the first case below.
    const qint64 minutes = updatedAt->secsTo(now) / 60;
    if (minutes < 1)
        return l10n.serversUpdatedNow();
    if (minutes < 60)
        return l10n.serversUpdatedMinutes(QString::number(minutes));
    if (minutes < 24 * 60)
        return l10n.serversUpdatedHours(QString::number(minutes / 60));
    // Days are rounded down too: 3000 minutes / 1440 gives 2.
    return l10n.serversUpdatedDays(QString::number(minutes / (24 * 60)));
}

QString serversRefreshFailureText(const AppLocalizations &l10n, const std::optional<QString> &failure)
{
    if (!failure)
        return {};
    const QString &code = *failure;
    if (code.startsWith(QLatin1String("network_error")))
        return l10n.serversRefreshFailedNetwork();
    // The five characters of the prefix are cut off, so "http_503" passes "503" to the message.
    if (code.startsWith(QLatin1String("http_")))
        return l10n.serversRefreshFailedStatus(code.mid(5));
    if (code.startsWith(QLatin1String("parse_error")))
        return l10n.serversRefreshFailedParse();
    return l10n.serversRefreshFailedOther(vpnErrorMessage(l10n, code));
}

QString serversLostServerText(const AppLocalizations &l10n, const std::optional<QString> &lostServer)
{
    if (!lostServer)
        return {};
    return l10n.serversServerGone(remarkLabel(*lostServer));
}

} // namespace morva
