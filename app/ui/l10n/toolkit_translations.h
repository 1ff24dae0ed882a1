#pragma once

#include <QString>

#include <memory>

class QTranslator;

namespace morva {

// Qt's own texts (standard buttons, context menus of text fields) in the
// interface language. Qt ships them as qt_<language>.qm; English needs none.
class ToolkitTranslations {
public:
    // `directory` holds the .qm files; by default Qt's translations folder.
    explicit ToolkitTranslations(QString directory = defaultDirectory());
    ~ToolkitTranslations();
    ToolkitTranslations(const ToolkitTranslations &) = delete;
    ToolkitTranslations &operator=(const ToolkitTranslations &) = delete;

    static QString defaultDirectory();

    // Replaces the installed translations by those of `languageCode` ("ru",
    // "tr"); any other code leaves Qt in English. Returns false when the file
    // of a language is missing or unreadable: Qt then speaks English.
    bool apply(const QString &languageCode);

    // The language whose translations are installed; empty for none.
    QString installedLanguage() const;

private:
    void removeInstalled();

    QString m_directory;
    std::unique_ptr<QTranslator> m_translator;
    QString m_language;
};

} // namespace morva
