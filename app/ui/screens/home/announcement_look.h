#pragma once

// Choices of the announcement banner that depend only on the announcement.

#include <QColor>
#include <QString>
#include <QUrl>

#include <optional>

namespace morva {

// "promo" green, "warning" amber, anything else violet.
QColor announcementAccent(const QString &severity);

// The address a tap opens: none without a link or when it does not parse.
std::optional<QUrl> announcementLink(const std::optional<QString> &linkUrl);

} // namespace morva
