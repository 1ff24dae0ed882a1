#pragma once

#include "core/platform/preferences_store.h"

#include <QMap>
#include <QString>
#include <QVariant>

namespace morva {

// Preferences kept as one JSON object in a file that is replaced atomically on
// every change. JSON keeps the value types apart: text, integer (1), real
// (1.0), boolean and list of texts.
class JsonPreferencesStore final : public PreferencesStore {
public:
    // The default file: "preferences.json" in the application's configuration folder.
    static QString defaultPath();

    explicit JsonPreferencesStore(QString filePath = defaultPath());

    // A file that is not a JSON object is moved aside to "<file>.corrupt" and
    // the preferences start empty, so that it is neither lost nor overwritten.
    // A file that cannot be read (another owner, a folder in its place) or
    // moved aside is left where it is, and the preferences start empty.
    void open() override;
    std::optional<QVariant> value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    std::optional<QString> readFailure() const override { return m_readFailure; }

    QString filePath() const { return m_filePath; }

private:
    void _read();
    void _write() const;

    QString m_filePath;
    QMap<QString, QVariant> m_values;
    std::optional<QString> m_readFailure;
};

} // namespace morva
