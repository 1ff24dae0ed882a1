// Response headers as "name: value" lines. Reading them never fails except
// with SubscriptionParseError for an expiry outside the date range.
#include "services/subscription/subscription_parser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QMap<QString, QString> headers;
    for (const QStringView line : QStringView(text).tokenize(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            headers.insert(line.left(colon).toString(), line.mid(colon + 1).toString());
    }
    try {
        const morva::SubscriptionInfo info = morva::SubscriptionParser::parseHeaders(headers);
        if (info.expiresAt && !info.expiresAt->isValid())
            std::abort();
    } catch (const morva::SubscriptionParseError &) {
    }
    return 0;
}
