#pragma once

// How each connection state shows on the home screen: the button, the status
// card and the status line. Pure functions of the state, the texts and the
// theme's colours, so that the widgets only paint what these return.

#include "models/vpn_state.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/icon.h"

#include <QColor>
#include <QString>

#include <optional>

namespace morva {

class AppLocalizations;

// connected, connecting, reconnecting: the button glows and breathes.
bool isActive(VpnState state);
// connecting, reconnecting, disconnecting.
bool isBusy(VpnState state);

enum class ConnectTap { connect, disconnect };
// What a tap on the button asks of VpnProvider in `state`.
ConnectTap connectTapAction(VpnState state);

struct ConnectButtonLook {
    QString label;
    QColor frame;
    QColor labelColour;
    // The icon in the middle; none shows the crest.
    std::optional<IconName> icon;
    bool glows = false;
};

struct StatusCardLook {
    QString text;
    QColor textColour;
    QColor dot;
    // The violet outline, the duration and the server line.
    bool connected = false;
};

struct StatusLineLook {
    QString text;
    QColor colour;
    TextRole textRole = TextRole::TitleMedium;
    // Drawn before the text in a row; none for a plain line.
    std::optional<IconName> icon;
    // The chosen server is written under the line.
    bool showsServer = false;
};

ConnectButtonLook connectButtonLook(VpnState state, const AppLocalizations &l10n, const AppColors &colours);
StatusCardLook statusCardLook(VpnState state, const AppLocalizations &l10n, const AppColors &colours);
StatusLineLook statusLineLook(VpnState state, const AppLocalizations &l10n, const AppColors &colours);

} // namespace morva
