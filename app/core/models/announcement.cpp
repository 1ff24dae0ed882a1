/*
 * Turns a service object into an Announcement, or into nothing when there is no id or nothing to
 * show; a member of the wrong type counts as absent.
 */
#include "models/announcement.h"

namespace morva {

namespace {

// Kept as sent when it is text that is not blank.
std::optional<QString> filledText(const Json &object, const char *key)
{
    auto text = textMember(object, key);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<Announcement> Announcement::fromJson(const Json &object)
{
    // The id is only a condition for acceptance and is not kept in the result.
    const auto id = textMember(object, "id");
    if (!id || id->isEmpty())
        return std::nullopt;

    Announcement announcement;
    announcement.title = filledText(object, "title");
    announcement.body = filledText(object, "body");
    announcement.imageUrl = filledText(object, "image_url");
    announcement.linkUrl = filledText(object, "link_url");
    announcement.severity = textMember(object, "severity").value_or(QStringLiteral("info"));
    // Blank texts are already dropped, so a title of spaces is no content.
    if (!announcement.hasContent())
        return std::nullopt;
    return announcement;
}

} // namespace morva
