#pragma once

#include <QString>

#include <exception>
#include <string>

namespace morva {

// A subscription could not be loaded; `code` is the short code the screens
// turn into a message ("http_403", "empty_subscription", ...).
class SubscriptionException : public std::exception {
public:
    explicit SubscriptionException(QString code) : _code(std::move(code)), _text(toString().toStdString()) {}

    QString code() const { return _code; }
    QString toString() const { return QStringLiteral("SubscriptionException: ") + _code; }
    const char *what() const noexcept override { return _text.c_str(); }

private:
    QString _code;
    std::string _text;
};

} // namespace morva
