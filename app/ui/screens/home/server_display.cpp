/*
 * Words the optional server name for the home screen, handing the same raw name to the label
 * helper and the flag helper.
 */
#include "ui/screens/home/server_display.h"

#include "ui/formatters/remark_flags.h"
#include "ui/l10n/app_localizations.h"

namespace morva {

QString flaggedServerText(const std::optional<QString> &name, const AppLocalizations &l10n)
{
    // Trimming serves the test only: a name of spaces counts as none, while other names reach the
    // helpers untrimmed.
    if (!name || name->trimmed().isEmpty())
        return l10n.homeAutomaticServer();
    const QString label = remarkLabel(*name);
    if (const std::optional<QString> flag = guessRemarkFlag(*name))
        return *flag + QStringLiteral("  ") + label;
    return label;
}

QString serverCardTitle(const std::optional<QString> &name, const AppLocalizations &l10n)
{
    return name ? remarkLabel(*name) : l10n.homeAutomaticServer();
}

std::optional<QString> serverCardFlag(const std::optional<QString> &name)
{
    return name ? guessRemarkFlag(*name) : std::nullopt;
}

} // namespace morva
