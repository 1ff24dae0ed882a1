/*
 * Keeps at most one QTranslator installed in the application, so that Qt's own texts follow the
 * interface language. apply takes the previous translator out before it tries the next one.
 * m_translator and m_language are set together after both loading and installing succeeded, and
 * cleared together, so installedLanguage does not name a language that failed.
 */
#include "ui/l10n/toolkit_translations.h"

#include "providers/setting_keys.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace morva {

namespace {

bool hasToolkitTranslations(const QString &languageCode)
{
    // Qt's own texts are English already.
    return languageCode != setting::kDefaultLanguage && setting::isSupportedLanguage(languageCode);
}

} // namespace

ToolkitTranslations::ToolkitTranslations(QString directory) : m_directory(std::move(directory)) { }

ToolkitTranslations::~ToolkitTranslations()
{
    removeInstalled();
}

QString ToolkitTranslations::defaultDirectory()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool ToolkitTranslations::apply(const QString &languageCode)
{
    if (m_translator && m_language == languageCode)
        return true;
    removeInstalled();
    // Having no translator is the wanted result here, not a failure, hence true.
    if (!hasToolkitTranslations(languageCode))
        return true;

    // Held locally until it is installed: an early return destroys it and leaves the members
    // empty.
    auto translator = std::make_unique<QTranslator>();
    // qt_<language>.qm names the module catalogues (qtbase_<language>.qm ...)
    // that QTranslator loads along with it.
    if (!translator->load(QStringLiteral("qt_") + languageCode, m_directory))
        return false;
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    m_translator = std::move(translator);
    m_language = languageCode;
    return true;
}

QString ToolkitTranslations::installedLanguage() const
{
    return m_language;
}

void ToolkitTranslations::removeInstalled()
{
    if (!m_translator)
        return;
    // The application keeps a plain pointer to the translator, so it is withdrawn before the
    // object is destroyed.
    QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    m_language.clear();
}

} // namespace morva
