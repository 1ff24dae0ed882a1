#include "ui/screens/servers/servers_listing.h"

#include "ui/formatters/error_messages.h"
#include "ui/l10n/app_localizations.h"

namespace morva {

QString serverQuery(const QString &searchText)
{
    return searchText.toLower();
}

QList<VpnProfile> filterServers(const QList<VpnProfile> &profiles, const QString &query)
{
    if (query.isEmpty())
        return profiles;
    QList<VpnProfile> rows;
    for (const VpnProfile &profile : profiles) {
        if (profile.name.toLower().contains(query))
            rows.append(profile);
    }
    return rows;
}

QString serversSectionTitle(const AppLocalizations &l10n, qsizetype shownCount)
{
    return l10n.serversSectionTitle(QString::number(shownCount));
}

QString serversEmptyStateText(const AppLocalizations &l10n, const QString &query,
                              const std::optional<QString> &errorCode)
{
    if (!query.isEmpty())
        return l10n.serversNoResults();
    if (errorCode)
        return vpnErrorMessage(l10n, *errorCode);
    return l10n.serversLoading();
}

} // namespace morva
