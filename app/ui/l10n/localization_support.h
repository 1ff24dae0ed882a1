#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <stdexcept>

class QWidget;

namespace morva {

class AppLocalizations;

// Asked for a catalogue of a language the application does not speak.
class UnsupportedLocaleError : public std::invalid_argument {
public:
    explicit UnsupportedLocaleError(const QLocale &locale);

    QLocale locale() const { return m_locale; }

private:
    QLocale m_locale;
};

// The codes of the languages the interface speaks, in the language menu's order.
QStringList supportedLanguages();

// The ISO 639 code of the locale's language. QLocale has already mapped retired
// codes to current ones ("iw" is "he"), and the country part plays no role.
QString languageCodeOf(const QLocale &locale);

// The catalogue of the locale's language: English, Russian or Turkish. Any
// other language throws UnsupportedLocaleError naming the locale.
const AppLocalizations &lookupAppLocalizations(const QLocale &locale);

// The catalogue for a stored language code, English for every code it does not
// know; for callers that must always show something (the tray menu).
const AppLocalizations &appLocalizationsOrEnglish(const QString &languageCode);

// How the application root loads catalogues. The catalogues are immutable and
// built in, so loading finishes at once and never needs repeating.
class AppLocalizationsDelegate {
public:
    bool isSupported(const QLocale &locale) const;
    // Throws UnsupportedLocaleError for a locale isSupported rejects.
    const AppLocalizations &load(const QLocale &locale) const;
    bool shouldReload(const AppLocalizationsDelegate &) const { return false; }
};

// Makes `catalogue` the active one for `root` and every widget below it, and
// sends them QEvent::LanguageChange when the language differs from before so
// that widgets holding texts retranslate in changeEvent().
void setActiveLocalizations(QWidget *root, const AppLocalizations &catalogue);

} // namespace morva
