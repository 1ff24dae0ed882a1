/*
 * Resolves a language code to one of three built-in catalogue objects that live as long as the
 * program. Both public lookups go through catalogueFor and differ only in how they treat a miss:
 * one throws, the other falls back to English. The delegate uses the same functions, so
 * isSupported and load agree on a locale.
 */
#include "ui/l10n/localization_support.h"

#include "providers/setting_keys.h"
#include "ui/l10n/app_localizations.h"
#include "ui/l10n/app_localizations_en.h"
#include "ui/l10n/app_localizations_ru.h"
#include "ui/l10n/app_localizations_tr.h"

namespace morva {

namespace {

const AppLocalizationsEn kEnglish;
const AppLocalizationsRu kRussian;
const AppLocalizationsTr kTurkish;

// The comparison is exact, so a full locale name such as "ru_RU" has to pass through
// languageCodeOf first. Null means that no catalogue answers to the code.
const AppLocalizations *catalogueFor(const QString &languageCode)
{
    for (const AppLocalizations *catalogue :
         {static_cast<const AppLocalizations *>(&kEnglish), static_cast<const AppLocalizations *>(&kRussian),
          static_cast<const AppLocalizations *>(&kTurkish)}) {
        if (catalogue->languageCode() == languageCode)
            return catalogue;
    }
    return nullptr;
}

std::string describe(const QLocale &locale)
{
    // The multi-argument arg() fills all three places in one pass, so a percent sign inside a
    // value is not taken for a placeholder.
    return QStringLiteral("no text catalogue for the locale \"%1\" (language \"%2\"); supported: %3")
        .arg(locale.name(), languageCodeOf(locale), supportedLanguages().join(QStringLiteral(", ")))
        .toStdString();
}

} // namespace

UnsupportedLocaleError::UnsupportedLocaleError(const QLocale &locale)
    : std::invalid_argument(describe(locale))
    , m_locale(locale)
{
}

QStringList supportedLanguages()
{
    QStringList codes;
    // The list comes from the settings table, while lookups walk the catalogue objects above, so a
    // new language has to be added in both places.
    for (const setting::Language &language : setting::kLanguages)
        codes << language.code;
    return codes;
}

QString languageCodeOf(const QLocale &locale)
{
    return QLocale::languageToCode(locale.language());
}

const AppLocalizations &lookupAppLocalizations(const QLocale &locale)
{
    const AppLocalizations *catalogue = catalogueFor(languageCodeOf(locale));
    if (catalogue == nullptr)
        throw UnsupportedLocaleError(locale);
    return *catalogue;
}

const AppLocalizations &appLocalizationsOrEnglish(const QString &languageCode)
{
    const AppLocalizations *catalogue = catalogueFor(languageCode);
    return catalogue != nullptr ? *catalogue : kEnglish;
}

bool AppLocalizationsDelegate::isSupported(const QLocale &locale) const
{
    return catalogueFor(languageCodeOf(locale)) != nullptr;
}

const AppLocalizations &AppLocalizationsDelegate::load(const QLocale &locale) const
{
    return lookupAppLocalizations(locale);
}

} // namespace morva
