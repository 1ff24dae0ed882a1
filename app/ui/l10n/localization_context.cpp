/*
 * Keeps the active language as a property on a root widget, where the widgets below find it by
 * walking up their parents.
 */
#include "ui/l10n/app_localizations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace morva {

namespace {

constexpr const char *kProperty = "morvaLanguage";

} // namespace

const AppLocalizations &AppLocalizations::of(const QWidget *widget)
{
    // The nearest widget with the property decides, so a subtree can have its own language;
    // without one, English is used.
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant value = w->property(kProperty);
        if (value.isValid())
            return appLocalizationsOrEnglish(value.toString());
    }
    return appLocalizationsOrEnglish(QStringLiteral("en"));
}

void setActiveLocalizations(QWidget *root, const AppLocalizations &catalogue)
{
    const QString code = catalogue.languageCode();
    if (root->property(kProperty).toString() == code)
        return;
    // Set before the event goes out, so that widgets handling it already look up the new language.
    root->setProperty(kProperty, code);
    // QWidget hands LanguageChange on to its children and repaints.
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(root, &event);
}

} // namespace morva
