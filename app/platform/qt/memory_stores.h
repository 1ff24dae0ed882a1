#pragma once

#include "core/platform/device_info.h"
#include "core/platform/preferences_store.h"
#include "core/platform/secure_key_store.h"
#include "core/platform/url_opener.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <qcoro/qcorosignal.h>

#include <map>

namespace morva {

// A key store in memory, for the gallery and for tests. While `held` is set,
// reads wait until release().
class MemoryKeyStore final : public QObject, public SecureKeyStore {
    Q_OBJECT

public:
    std::map<QString, QString> entries;
    bool held = false;

    void release()
    {
        // Cleared before the signal, so that a read begun by a resumed caller does not wait for
        // another release.
        held = false;
        emit released();
    }

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (held)
            co_await qCoro(this, &MemoryKeyStore::released);
        // Looked up after the wait, so a held read returns what the store contains on release, not
        // what it contained when the read began.
        const auto found = entries.find(key);
        co_return found == entries.end() ? std::nullopt : std::optional(found->second);
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        // Does not look at `held`: writes and removals go through while reads wait.
        entries[key] = value;
        co_return;
    }
    QCoro::Task<void> remove(QString key) override
    {
        // Erasing an absent key does nothing and is no error.
        entries.erase(key);
        co_return;
    }

signals:
    void released();
};

class MemoryPreferences final : public PreferencesStore {
public:
    std::map<QString, QVariant> values;
    void open() override { }
    std::optional<QVariant> value(const QString &key) const override
    {
        const auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    }
    void setValue(const QString &key, const QVariant &value) override { values[key] = value; }
    std::optional<QString> readFailure() const override { return std::nullopt; }
};

// Records the addresses it is asked to open; refuses them all when `refuse` is set.
class RecordingUrlOpener final : public UrlOpener {
public:
    QList<QUrl> opened;
    bool refuse = false;
    bool open(const QUrl &url) override
    {
        // Recorded before the answer, so refused addresses are listed too.
        opened.append(url);
        return !refuse;
    }
};

class FixedDeviceInfo final : public DeviceInfo {
public:
    QCoro::Task<DeviceDetails> details() override
    {
        co_return DeviceDetails{
            QStringLiteral("Test Machine"), QStringLiteral("Linux"), QStringLiteral("linux"), 12, 0, 0};
    }
};

} // namespace morva
