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
        : m_statusCode(statusCode)
        , m_error(std::move(error))
        , m_text(toString().toStdString())
    {
    }

    int statusCode() const { return m_statusCode; }
    QString error() const { return m_error; }
    QString toString() const { return QStringLiteral("ApiException(%1): %2").arg(m_statusCode).arg(m_error); }
    const char *what() const noexcept override { return m_text.c_str(); }

private:
    int m_statusCode;
    QString m_error;
    std::string m_text;
};

} // namespace morva
