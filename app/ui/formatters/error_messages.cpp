/*
 * Turns error codes into localized sentences through constant tables that pair a code with a
 * getter of AppLocalizations. The tables hold no text, only which getter to call, so the language
 * is that of the object passed to each call. VPN codes go through an exact table and then a prefix
 * table, while account codes have one exact table and may fall back to a text from the caller.
 * Comparisons are case-sensitive throughout.
 */
#include "ui/formatters/error_messages.h"

#include "ui/l10n/app_localizations.h"

#include <array>

namespace morva {

namespace {

using Message = QString (AppLocalizations::*)() const;

struct CodeMessage {
    QLatin1StringView code;
    // A pointer to a const member function without arguments; a new entry needs a getter of
    // exactly that shape.
    Message message;
};

// Tried in order; the first match wins.
const std::array kVpnExactCodes{
    CodeMessage{QLatin1StringView("no_usable_profiles"), &AppLocalizations::errorDeviceLimit},
    CodeMessage{QLatin1StringView("empty_subscription"), &AppLocalizations::errorEmptySubscription},
    CodeMessage{QLatin1StringView("no_subscription"), &AppLocalizations::errorNoSubscription},
    CodeMessage{QLatin1StringView("subscription_load_failed"), &AppLocalizations::errorSubscriptionLoadFailed},
    CodeMessage{QLatin1StringView("no_server"), &AppLocalizations::errorNoServer},
    CodeMessage{QLatin1StringView("permission_denied"), &AppLocalizations::errorPermissionDenied},
    CodeMessage{QLatin1StringView("connection_failed"), &AppLocalizations::errorConnectionFailed},
    CodeMessage{QLatin1StringView("vpn_error"), &AppLocalizations::errorVpn},
    CodeMessage{QLatin1StringView("reconnect_failed_server"), &AppLocalizations::errorReconnectFailedServer},
    CodeMessage{QLatin1StringView("reconnect_failed_tunnel"), &AppLocalizations::errorReconnectFailedTunnel},
    CodeMessage{QLatin1StringView("reconnect_failed_service"), &AppLocalizations::errorReconnectFailedService},
};

// Matched against the start of a code, so whatever follows is ignored: "http_503" gives
// errorServer.
const std::array kVpnCodePrefixes{
    CodeMessage{QLatin1StringView("http_"), &AppLocalizations::errorServer},
    CodeMessage{QLatin1StringView("network_error"), &AppLocalizations::errorNetwork},
    CodeMessage{QLatin1StringView("parse_error"), &AppLocalizations::errorInvalidResponse},
};

const std::array kAuthCodes{
    CodeMessage{QLatin1StringView("invalid_credentials"), &AppLocalizations::errorInvalidCredentials},
    CodeMessage{QLatin1StringView("account_banned"), &AppLocalizations::errorAccountBanned},
    CodeMessage{QLatin1StringView("invalid_totp"), &AppLocalizations::errorInvalidTotp},
    CodeMessage{QLatin1StringView("email_already_registered"), &AppLocalizations::errorEmailAlreadyRegistered},
    CodeMessage{QLatin1StringView("validation_error"), &AppLocalizations::errorValidation},
    CodeMessage{QLatin1StringView("unexpected_error"), &AppLocalizations::errorUnexpected},
    CodeMessage{QLatin1StringView("device_limit_reached"), &AppLocalizations::errorDeviceLimit},
};

} // namespace

QString vpnErrorMessage(const AppLocalizations &l10n, const QString &code)
{
    for (const CodeMessage &entry : kVpnExactCodes) {
        if (code == entry.code)
            return (l10n.*entry.message)();
    }
    // Reached only when no exact code matched, so an exact entry takes precedence over a prefix
    // that also fits.
    for (const CodeMessage &entry : kVpnCodePrefixes) {
        if (code.startsWith(entry.code))
            return (l10n.*entry.message)();
    }
    // The same sentence as the "vpn_error" entry, so an unknown code can't be told from that one
    // on screen.
    return l10n.errorVpn();
}

QString authErrorMessage(const AppLocalizations &l10n, const std::optional<QString> &code,
                         const std::optional<QString> &fallback)
{
    if (code) {
        for (const CodeMessage &entry : kAuthCodes) {
            if (*code == entry.code)
                return (l10n.*entry.message)();
        }
    }
    // Also reached when there is no code at all. A fallback that is present but empty is still
    // returned, giving an empty text.
    if (fallback)
        return *fallback;
    return l10n.errorSignInFailed();
}

} // namespace morva
