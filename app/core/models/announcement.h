#pragma once

#include "models/json.h"

#include <QString>

#include <optional>

namespace morva {

// An in-app announcement from the service.
struct Announcement {
    std::optional<QString> title;
    std::optional<QString> body;
    std::optional<QString> imageUrl;
    std::optional<QString> linkUrl;
    QString severity = QStringLiteral("info");

    // A link alone is not content.
    bool hasContent() const
    {
        const auto filled = [](const std::optional<QString> &text) { return text && !text->isEmpty(); };
        return filled(title) || filled(body) || filled(imageUrl);
    }

    // Nothing unless the object has a non-empty text `id` and the result has content.
    static std::optional<Announcement> fromJson(const Json &object);

    bool operator==(const Announcement &) const = default;
};

} // namespace morva
