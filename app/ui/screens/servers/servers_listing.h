#pragma once

// What the servers screen shows, as functions of the connection state and the
// search text; no widgets involved.

#include "models/vpn_profile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace morva {

class AppLocalizations;

// The query a search text stands for: the text in lower case, not trimmed.
QString serverQuery(const QString &searchText);

// The rows shown for `query` (a serverQuery result): every profile in order
// when it is empty, otherwise those whose lower-cased name contains it.
QList<VpnProfile> filterServers(const QList<VpnProfile> &profiles, const QString &query);

// filterServers for a list that is searched again and again: each name is
// lower-cased once per list, and a query that extends the previous one only
// searches the rows that matched before. Gives exactly filterServers' rows.
class ServerFilter {
public:
    // Returns filterServers(profiles, query).
    QList<VpnProfile> rows(const QList<VpnProfile> &profiles, const QString &query);

private:
    QList<VpnProfile> m_profiles;
    QStringList m_lowerNames;
    QString m_lastQuery;
    QList<qsizetype> m_lastMatches; // positions in m_profiles
};

// "All Servers (12)": the heading above `shownCount` rows.
QString serversSectionTitle(const AppLocalizations &l10n, qsizetype shownCount);

// The centred text of an empty list: no results while a query is entered,
// else the message for the last error, else the loading text.
QString serversEmptyStateText(const AppLocalizations &l10n, const QString &query,
                              const std::optional<QString> &errorCode);

} // namespace morva
