/*
 * Turns an announcement's raw severity and link text into a colour and a checked address, so the
 * banner need not interpret either.
 */
#include "ui/screens/home/announcement_look.h"

#include "ui/theme/app_colors.h"

namespace morva {

QColor announcementAccent(const QString &severity)
{
    if (severity == u"promo")
        return accent::green;
    if (severity == u"warning")
        return accent::amber;
    return accent::violet;
}

std::optional<QUrl> announcementLink(const std::optional<QString> &linkUrl)
{
    if (!linkUrl || linkUrl->isEmpty())
        return std::nullopt;
    // Strict parsing refuses malformed text that the default mode would try to repair.
    const QUrl url(*linkUrl, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace morva
