#pragma once

// The line under the servers screen's search field: how old the list is, why
// the last refresh failed, and which chosen server left the list. Pure
// functions of VpnProvider's fields and the current time.

#include <QDateTime>
#include <QString>

#include <optional>

namespace morva {

class AppLocalizations;

// "Updated 5 min ago"; empty before the first successful load. A time in the
// future (a clock set back) reads as just now.
QString serversUpdatedText(const AppLocalizations &l10n, const std::optional<QDateTime> &updatedAt,
                           const QDateTime &now);

// Which step of the last refresh failed, in plain words; empty without a failure.
QString serversRefreshFailureText(const AppLocalizations &l10n, const std::optional<QString> &failure);

// Tells that the chosen server left the list; empty when none did.
QString serversLostServerText(const AppLocalizations &l10n, const std::optional<QString> &lostServer);

} // namespace morva
