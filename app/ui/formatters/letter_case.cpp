#include "ui/formatters/letter_case.h"

namespace morva {

QString upperCaseInvariant(const QString &text)
{
    // QString::toUpper maps by the Unicode default case mapping and consults
    // no locale, so no language-specific rule applies whatever the user's
    // locale or the interface language.
    return text.toUpper();
}

} // namespace morva
