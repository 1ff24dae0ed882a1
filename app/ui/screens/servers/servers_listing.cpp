/*
 * Derives the rows and texts of the servers screen from the profiles, the search text and the last
 * error. The search text is lower-cased once by serverQuery(), and both filters compare it with
 * lower-cased names, so they expect a query in that form. ServerFilter also keeps state between
 * calls to save work while the user types.
 */
#include "ui/screens/servers/servers_listing.h"

#include "ui/formatters/error_messages.h"
#include "ui/l10n/app_localizations.h"

#include <utility>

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

QList<VpnProfile> ServerFilter::rows(const QList<VpnProfile> &profiles, const QString &query)
{
    // The early return leaves the kept state alone. After "ber", an emptied field and then "berl",
    // the search can still start from the matches of "ber".
    if (query.isEmpty())
        return profiles;

    const bool sameList = profiles == m_profiles; // constant time for a copy of the same list
    if (!sameList) {
        m_profiles = profiles;
        m_lowerNames.clear();
        m_lowerNames.reserve(profiles.size());
        for (const VpnProfile &profile : profiles)
            m_lowerNames.append(profile.name.toLower());
    }
    // Every name that contains the longer query contains the shorter one.
    const bool narrows = sameList && !m_lastQuery.isEmpty() && query.contains(m_lastQuery);
    QList<qsizetype> matches;
    // Going from "ber" to "berl" checks only the earlier matches. A shorter or unrelated query, or
    // a new list, needs the full scan, because rows left out before may match now.
    if (narrows) {
        for (qsizetype position : std::as_const(m_lastMatches)) {
            if (m_lowerNames.at(position).contains(query))
                matches.append(position);
        }
    } else {
        for (qsizetype position = 0; position < m_lowerNames.size(); ++position) {
            if (m_lowerNames.at(position).contains(query))
                matches.append(position);
        }
    }

    QList<VpnProfile> rows;
    rows.reserve(matches.size());
    for (qsizetype position : std::as_const(matches))
        rows.append(m_profiles.at(position));
    m_lastQuery = query;
    // These positions are valid only together with m_profiles and m_lastQuery, so the three must
    // be kept in step.
    m_lastMatches = std::move(matches);
    return rows;
}

QString serversSectionTitle(const AppLocalizations &l10n, qsizetype shownCount)
{
    return l10n.serversSectionTitle(QString::number(shownCount));
}

QString serversEmptyStateText(const AppLocalizations &l10n, const QString &query,
                              const std::optional<QString> &errorCode)
{
    // An entered query takes precedence over an error, so a search without matches reads as no
    // results even when the last load failed.
    if (!query.isEmpty())
        return l10n.serversNoResults();
    if (errorCode)
        return vpnErrorMessage(l10n, *errorCode);
    return l10n.serversLoading();
}

} // namespace morva
