#pragma once

#include <QString>

#include <exception>
#include <string>

namespace morva {

// The service answered, but not with success: `statusCode` is the HTTP status
// and `error` the service's code ("invalid_credentials", "invalid_response", ...).
class ApiException : public std::exception {
public:
    ApiException(int statusCode, QString error)
        : _statusCode(statusCode), _error(std::move(error)), _text(toString().toStdString())
    {
    }

    int statusCode() const { return _statusCode; }
    QString error() const { return _error; }
    QString toString() const { return QStringLiteral("ApiException(%1): %2").arg(_statusCode).arg(_error); }
    const char *what() const noexcept override { return _text.c_str(); }

private:
    int _statusCode;
    QString _error;
    std::string _text;
};

} // namespace morva
