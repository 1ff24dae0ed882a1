#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace morva {

// A failure to read or write the preferences.
class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's store for user preferences. It keeps the type a value was
// written with: a text "false" reads back as text, 1 as an integer, 1.0 as a
// real number.
//
// Values handed to `setValue` are one of QString, qint64, double, bool and
// QStringList; `value` gives back the same kinds.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    // Reads what is stored. Called once before the first access. Throws PreferencesError.
    // Stored preferences that cannot be read are not a failure here: the store
    // starts empty and readFailure() says why.
    virtual void open() = 0;
    virtual std::optional<QVariant> value(const QString &key) const = 0;
    // Stores the value durably before returning. Throws PreferencesError.
    // While the stored preferences cannot be read, each call first tries to
    // read them again; when that fails too, nothing is written (what is
    // stored is left as it is) and the call throws.
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    // Why the stored preferences could not be read when last tried; nothing
    // when they were.
    virtual std::optional<QString> readFailure() const = 0;
};

} // namespace morva
