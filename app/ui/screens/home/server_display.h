#pragma once

// How the chosen server is named on the home screen.

#include <QString>

#include <optional>

namespace morva {

class AppLocalizations;

// The flag of the server name, two spaces and its label; the label alone when
// no flag is found. None or a blank name reads "Automatic Server".
QString flaggedServerText(const std::optional<QString> &name, const AppLocalizations &l10n);

// The server card's title: the label of the name, or "Automatic Server".
QString serverCardTitle(const std::optional<QString> &name, const AppLocalizations &l10n);

// The flag shown in the server card's badge; none shows the globe.
std::optional<QString> serverCardFlag(const std::optional<QString> &name);

} // namespace morva
