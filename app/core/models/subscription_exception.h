#pragma once

#include <QString>

#include <exception>
#include <string>

namespace morva {

// A subscription could not be loaded; `code` is the short code the screens
// turn into a message ("http_403", "empty_subscription", ...).
class SubscriptionException : public std::exception {
public:
    explicit SubscriptionException(QString code) : m_code(std::move(code)), m_text(toString().toStdString()) { }

    QString code() const { return m_code; }
    QString toString() const { return QStringLiteral("SubscriptionException: ") + m_code; }
    const char *what() const noexcept override { return m_text.c_str(); }

private:
    QString m_code;
    std::string m_text;
};

} // namespace morva
