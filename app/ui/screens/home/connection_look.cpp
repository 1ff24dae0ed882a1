/*
 * Turns a connection state into the texts, colours and icons the home screen's widgets paint, and
 * into the action a tap asks for. Each look function starts from its struct's defaults and lets
 * one switch case override them, so whatever a case leaves out keeps its default. The switches
 * have no default label, which lets a compiler that warns about unhandled enumerators point at a
 * state added later. The looks are plain values: after a change of state, language or theme a
 * caller has to ask again.
 */
#include "ui/screens/home/connection_look.h"

#include "ui/l10n/app_localizations.h"

namespace morva {

// Not the opposite of isBusy(): connecting and reconnecting are both, connected is active without
// being busy, and disconnecting is busy without being active.
bool isActive(VpnState state)
{
    return state == VpnState::connected || state == VpnState::connecting || state == VpnState::reconnecting;
}

bool isBusy(VpnState state)
{
    return state == VpnState::connecting || state == VpnState::reconnecting || state == VpnState::disconnecting;
}

// While connecting or reconnecting a tap asks to disconnect, so it ends the attempt instead of
// starting a second one. After an error it asks to connect, which matches the retry label.
ConnectTap connectTapAction(VpnState state)
{
    // A tap while disconnecting still asks to disconnect; the provider ignores it.
    return state == VpnState::disconnected || state == VpnState::error ? ConnectTap::connect : ConnectTap::disconnect;
}

ConnectButtonLook connectButtonLook(VpnState state, const AppLocalizations &l10n, const AppColors &colours)
{
    ConnectButtonLook look;
    // Taken from isActive() instead of being set case by case, so the glow ends as soon as
    // disconnecting begins, together with the violet frame.
    look.glows = isActive(state);
    switch (state) {
    case VpnState::disconnected:
        look.label = l10n.homeButtonConnect();
        look.frame = colours.textMuted;
        look.labelColour = colours.textSecondary;
        look.icon = IconName::Power;
        break;
    case VpnState::connecting:
        look.label = l10n.homeButtonConnecting();
        look.frame = accent::violet;
        look.labelColour = colours.textSecondary;
        look.icon = IconName::Sync;
        break;
    // The one case that leaves the icon empty. Its label names what a tap will do, not the state.
    case VpnState::connected:
        look.label = l10n.homeButtonDisconnect();
        look.frame = accent::violet;
        look.labelColour = accent::violet;
        break;
    case VpnState::reconnecting:
        look.label = l10n.homeButtonReconnect();
        look.frame = accent::violet;
        look.labelColour = colours.textSecondary;
        look.icon = IconName::Sync;
        break;
    case VpnState::disconnecting:
        look.label = l10n.homeButtonDisconnecting();
        look.frame = colours.textMuted;
        look.labelColour = colours.textSecondary;
        look.icon = IconName::Sync;
        break;
    case VpnState::error:
        look.label = l10n.homeButtonRetry();
        look.frame = accent::red;
        look.labelColour = accent::red;
        look.icon = IconName::ErrorOutline;
        break;
    }
    return look;
}

// The connected flag is worked out before the switch because the text colour depends on it. An
// error therefore keeps the primary text colour, and its red shows in the dot alone.
StatusCardLook statusCardLook(VpnState state, const AppLocalizations &l10n, const AppColors &colours)
{
    StatusCardLook look;
    look.connected = state == VpnState::connected;
    look.textColour = look.connected ? accent::violet : colours.textPrimary;
    switch (state) {
    case VpnState::disconnected:
        look.text = l10n.homeStatusDisconnected();
        look.dot = colours.textMuted;
        break;
    case VpnState::connecting:
        look.text = l10n.homeStatusConnecting();
        look.dot = accent::amber;
        break;
    case VpnState::connected:
        look.text = l10n.homeStatusConnected();
        look.dot = accent::violet;
        break;
    case VpnState::reconnecting:
        look.text = l10n.homeStatusReconnecting();
        look.dot = accent::amber;
        break;
    case VpnState::disconnecting:
        look.text = l10n.homeStatusDisconnecting();
        look.dot = colours.textMuted;
        break;
    case VpnState::error:
        look.text = l10n.homeStatusError();
        look.dot = accent::red;
        break;
    }
    return look;
}

// Connected and error also set the emphasised text role and an icon; the other cases keep the
// plain line of the defaults.
StatusLineLook statusLineLook(VpnState state, const AppLocalizations &l10n, const AppColors &colours)
{
    StatusLineLook look;
    switch (state) {
    case VpnState::disconnected:
        look.text = l10n.homeLineNotConnected();
        look.colour = colours.textMuted;
        break;
    case VpnState::connecting:
        look.text = l10n.homeLineConnecting();
        look.colour = accent::amber;
        break;
    case VpnState::connected:
        look.text = l10n.homeLineProtected();
        look.colour = accent::violet;
        look.textRole = TextRole::StatusEmphasis;
        look.icon = IconName::CheckCircle;
        // Set in this case alone, so in the other states the line asks for no server name even
        // when one is known.
        look.showsServer = true;
        break;
    case VpnState::reconnecting:
        look.text = l10n.homeLineReconnecting();
        look.colour = accent::amber;
        break;
    case VpnState::disconnecting:
        look.text = l10n.homeLineDisconnecting();
        look.colour = colours.textMuted;
        break;
    case VpnState::error:
        look.text = l10n.homeLineError();
        look.colour = accent::red;
        look.textRole = TextRole::StatusEmphasis;
        look.icon = IconName::AlertCircle;
        break;
    }
    return look;
}

} // namespace morva
