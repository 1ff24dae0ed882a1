/*
 * Fetches a subscription address and reduces the reply to its usable profiles and usage data.
 * fetch awaits the device headers, sends a GET, insists on status 200, has parseReply run
 * SubscriptionParser over headers and body, then filters the profiles. Each stage after the
 * headers has its own error code, so a caller can tell a transport failure from an unreadable or
 * empty document.
 */
#include "services/subscription/subscription_service.h"

#include "models/subscription_exception.h"
#include "services/account/device_identity_service.h"
#include "services/http/http_text_decoder.h"
#include "services/subscription/subscription_parser.h"

#include <QMap>
#include <QUrl>

namespace morva {

namespace {

QMap<QString, QString> headerMap(const HttpReply &reply)
{
    QMap<QString, QString> headers;
    for (const auto &[name, value] : reply.headers) {
        const QString key = QString::fromLatin1(name).toLower();
        // When a header is repeated, the first occurrence is kept. Keys are lowered first so that
        // spellings in different case count as repeats.
        if (!headers.contains(key))
            headers.insert(key, QString::fromUtf8(value));
    }
    return headers;
}

// Holds unusable profiles too, because fetch needs them to choose between its last two error
// codes.
struct Parsed {
    QList<VpnProfile> profiles;
    SubscriptionInfo info;
};

Parsed parseReply(const HttpReply &reply)
{
    Parsed parsed;
    // Headers are read first, so an "expire" out of range fails the reply before its body is
    // decoded.
    parsed.info = SubscriptionParser::parseHeaders(headerMap(reply));
    const QString body = decodeHttpBody(reply.body, reply.header("content-type"));
    parsed.profiles = SubscriptionParser::parseBody(body);
    return parsed;
}

// The request for a subscription address with the device headers.
QNetworkRequest subscriptionRequest(const QString &url, const HeaderList &headers)
{
    // Strict mode makes a malformed address an invalid QUrl instead of letting Qt correct it.
    QNetworkRequest request{QUrl(url, QUrl::StrictMode)};
    for (const auto &[name, value] : headers) {
        // Qt takes a null value as "remove the header"; an empty one is sent.
        request.setRawHeader(name, value.isNull() ? QByteArray("") : value);
    }
    return request;
}

} // namespace

SubscriptionService::SubscriptionService(DeviceIdentityService &identity) : m_identity(identity) { }

// url is taken by value so that it lives in the coroutine's frame across the waits. Members are
// used after the first wait, so the service must outlive the task.
QCoro::Task<ParsedSubscription> SubscriptionService::fetch(QString url)
{
    const HeaderList headers = co_await m_identity.subscriptionHeaders();

    HttpReply reply;
    try {
        const QNetworkRequest request = subscriptionRequest(url, headers);
        reply = co_await m_client.send(request, "GET", QByteArray(), m_timeLimit);
    } catch (const std::exception &failure) {
        throw SubscriptionException(QStringLiteral("network_error: ") + QString::fromUtf8(failure.what()));
    }

    if (reply.status != 200)
        throw SubscriptionException(QStringLiteral("http_%1").arg(reply.status));

    Parsed parsed;
    try {
        parsed = parseReply(reply);
    } catch (const std::exception &failure) {
        throw SubscriptionException(QStringLiteral("parse_error: ") + QString::fromUtf8(failure.what()));
    }

    ParsedSubscription result;
    result.info = parsed.info;
    for (const VpnProfile &profile : parsed.profiles) {
        if (profile.usable)
            result.profiles.append(profile);
    }
    if (!result.profiles.isEmpty())
        co_return result;
    // Three placeholders and nothing else give "no_usable_profiles"; a body without any entry
    // gives "empty_subscription".
    throw SubscriptionException(parsed.profiles.isEmpty() ? QStringLiteral("empty_subscription")
                                                          : QStringLiteral("no_usable_profiles"));
}

} // namespace morva
