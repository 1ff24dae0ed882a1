/*
 * Keeps preferences in a map in memory and mirrors them to a JSON file. open() fills the map;
 * value() answers from it without touching the disk; setValue() changes it and writes the whole
 * file again. m_readFailure links the two directions: while it is set, the file holds content that
 * was not loaded, and a change must first succeed in reading it.
 */
#include "platform/qt/json_preferences_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <limits>

namespace morva {

namespace {

using Json = nlohmann::ordered_json;

// An empty result makes _read() skip the entry, so one unsupported value does not cost the others.
std::optional<QVariant> fromJson(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::string: return QVariant(QString::fromStdString(value.get<std::string>()));
    case Json::value_t::boolean: return QVariant(value.get<bool>());
    case Json::value_t::number_integer: return QVariant::fromValue(value.get<qint64>());
    // The parser reports non-negative integers as unsigned, so a plain 5 arrives here. Up to
    // 9223372036854775807 fits into qint64; one more is refused rather than wrapped to a negative
    // number.
    case Json::value_t::number_unsigned: {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return QVariant::fromValue(static_cast<qint64>(number));
    }
    case Json::value_t::number_float: return QVariant(value.get<double>());
    case Json::value_t::array: {
        QStringList texts;
        for (const auto &element : value) {
            // One element that is not text rejects the whole list; an empty array is a valid empty
            // list.
            if (!element.is_string())
                return std::nullopt;
            texts.append(QString::fromStdString(element.get<std::string>()));
        }
        return QVariant(texts);
    }
    default: return std::nullopt;
    }
}

Json toJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::Int: return value.toLongLong();
    case QMetaType::Double: return value.toDouble();
    case QMetaType::QStringList: {
        Json texts = Json::array();
        for (const QString &text : value.toStringList())
            texts.push_back(text.toStdString());
        return texts;
    }
    // Other types are stored as their text and come back as strings, not as the type that was set.
    default: return value.toString().toStdString();
    }
}

} // namespace

QString JsonPreferencesStore::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("preferences.json"));
}

JsonPreferencesStore::JsonPreferencesStore(QString filePath) : m_filePath(std::move(filePath)) { }

void JsonPreferencesStore::open()
{
    _read();
    if (m_readFailure)
        qWarning("MorvaVPN: %s; starting with default settings", qUtf8Printable(*m_readFailure));
}

void JsonPreferencesStore::_read()
{
    m_values.clear();
    m_readFailure.reset();
    const QFileInfo info(m_filePath);
    // No file is the normal first start, not a failure, so setValue() may create it.
    if (!info.exists())
        return;
    QFile file(m_filePath);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        const QString reason = info.isFile() ? file.errorString() : QStringLiteral("not a file");
        m_readFailure = QStringLiteral("preferences: cannot read %1: %2").arg(m_filePath, reason);
        return;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which is checked
    // below.
    const Json document = Json::parse(file.readAll().toStdString(), nullptr, false);
    file.close();

    if (document.is_discarded() || !document.is_object()) {
        const QString aside = m_filePath + QStringLiteral(".corrupt");
        // QFile::rename does not overwrite, so an earlier file set aside has to go first; only the
        // latest is kept.
        QFile::remove(aside);
        if (!QFile::rename(m_filePath, aside))
            m_readFailure = QStringLiteral("preferences: %1 is unreadable and cannot be moved aside").arg(m_filePath);
        return;
    }
    for (const auto &[key, stored] : document.items()) {
        if (auto value = fromJson(stored))
            m_values.insert(QString::fromStdString(key), *value);
    }
}

std::optional<QVariant> JsonPreferencesStore::value(const QString &key) const
{
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

void JsonPreferencesStore::setValue(const QString &key, const QVariant &newValue)
{
    // Writing now would replace stored preferences nobody has seen.
    if (m_readFailure) {
        // The obstacle may be gone by now. A successful read also loads the stored values, so that
        // the write below keeps them beside the new one.
        _read();
        if (m_readFailure)
            throw PreferencesError(m_readFailure->toStdString());
    }
    // Kept for the rollback: if the write fails, the map returns to its earlier state, with a key
    // that was absent removed again, and memory does not run ahead of the file.
    const auto previous = value(key);
    m_values.insert(key, newValue);
    try {
        _write();
    } catch (...) {
        if (previous)
            m_values.insert(key, *previous);
        else
            m_values.remove(key);
        throw;
    }
}

void JsonPreferencesStore::_write() const
{
    Json document = Json::object();
    // QMap iterates in key order and ordered_json keeps the order of insertion, so the file is
    // sorted by key.
    for (auto entry = m_values.constBegin(); entry != m_values.constEnd(); ++entry)
        document[entry.key().toStdString()] = toJson(entry.value());

    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        throw PreferencesError(
            QStringLiteral("preferences: cannot create the folder of %1").arg(m_filePath).toStdString());
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure on the way
    // leaves the earlier preferences whole.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw PreferencesError(
            QStringLiteral("preferences: cannot write %1: %2").arg(m_filePath, file.errorString()).toStdString());
    file.write(QByteArray::fromStdString(document.dump(2)));
    file.write("\n");
    // The results of the writes above need no check of their own: after a failed write, commit()
    // returns false.
    if (!file.commit())
        throw PreferencesError(
            QStringLiteral("preferences: cannot write %1: %2").arg(m_filePath, file.errorString()).toStdString());
}

} // namespace morva
