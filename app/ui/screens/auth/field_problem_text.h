#pragma once

#include "forms/credential_rules.h"

#include <QString>

namespace morva {

class AppLocalizations;

// The sentence shown under a field for a failed check; empty for none.
QString fieldProblemText(const AppLocalizations &l10n, FieldProblem problem);

} // namespace morva
