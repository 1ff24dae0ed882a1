#pragma once

#include <QString>

#include <optional>

namespace morva {

class AppLocalizations;

// The sentence shown for an error code of the connection and subscription
// logic; unknown codes (and the empty code) read as a general VPN error.
QString vpnErrorMessage(const AppLocalizations &l10n, const QString &code);

// The sentence shown for an error code of the account service. A code it does
// not know gives `fallback` unchanged when there is one, else the sign-in
// failure sentence.
QString authErrorMessage(const AppLocalizations &l10n, const std::optional<QString> &code,
                         const std::optional<QString> &fallback = std::nullopt);

} // namespace morva
