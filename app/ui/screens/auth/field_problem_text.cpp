/*
 * Maps each failed credential check to its localized sentence through one switch, keeping the
 * rules themselves free of wording.
 */
#include "ui/screens/auth/field_problem_text.h"

#include "ui/l10n/app_localizations.h"

namespace morva {

QString fieldProblemText(const AppLocalizations &l10n, FieldProblem problem)
{
    switch (problem) {
    case FieldProblem::none: return {};
    case FieldProblem::emailMissing: return l10n.authEmailRequired();
    case FieldProblem::emailWithoutAt: return l10n.authEmailInvalid();
    case FieldProblem::passwordMissing: return l10n.authPasswordRequired();
    case FieldProblem::passwordTooShort: return l10n.loginPasswordTooShort();
    case FieldProblem::passwordTooWeak: return l10n.registerPasswordTooWeak();
    case FieldProblem::fullNameMissing: return l10n.registerFullNameRequired();
    case FieldProblem::fullNameTooShort: return l10n.registerFullNameTooShort();
    }
    // A value that matches no case ends here and reads as no problem, the same empty string that
    // none gives.
    return {};
}

} // namespace morva
