/*
 * Converts an account between JSON and User and derives its avatar letters. toJson writes the same
 * keys that fromJson reads, and an absent name or picture written as null is read back as absent.
 */
#include "models/user.h"

#include <QRegularExpression>
#include <QStringList>

namespace morva {

namespace {

bool booleanMember(const Json &object, const char *key)
{
    // Only a JSON true counts; the text "true", the number 1 and a missing key all give false.
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

Json textOrNull(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json(nullptr);
}

} // namespace

std::optional<User> User::fromJson(const Json &object)
{
    const auto id = textMember(object, "id");
    const auto email = textMember(object, "email");
    // Only presence and type are checked, so an empty id or e-mail is accepted.
    if (!id || !email)
        return std::nullopt;

    User user;
    user.id = *id;
    user.email = *email;
    user.fullName = textMember(object, "full_name");
    user.avatarUrl = textMember(object, "avatar_url");
    user.locale = textMember(object, "locale").value_or(QStringLiteral("tr"));
    user.isEmailVerified = booleanMember(object, "is_email_verified");
    user.totpEnabled = booleanMember(object, "totp_enabled");
    return user;
}

Json User::toJson() const
{
    // Json keeps insertion order, so the order of these assignments is the order of the output.
    Json object = Json::object();
    object["id"] = id.toStdString();
    object["email"] = email.toStdString();
    object["full_name"] = textOrNull(fullName);
    object["avatar_url"] = textOrNull(avatarUrl);
    object["locale"] = locale.toStdString();
    object["is_email_verified"] = isEmailVerified;
    object["totp_enabled"] = totpEnabled;
    return object;
}

QString User::initials() const
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QString name = fullName.value_or(QString()).trimmed();
    if (!name.isEmpty()) {
        const QStringList words = name.split(whiteSpace, Qt::SkipEmptyParts);
        // Middle names are skipped: "Anna Maria Berg" gives "AB".
        if (words.size() >= 2)
            return (words.first().left(1) + words.last().left(1)).toUpper();
        if (words.size() == 1)
            return words.first().left(1).toUpper();
    }
    // Reached only when the name is absent or blank.
    const QString trimmedEmail = email.trimmed();
    if (trimmedEmail.isEmpty())
        return QStringLiteral("?");
    return trimmedEmail.left(1).toUpper();
}

QString User::toString() const
{
    return QStringLiteral("User(id: %1, email: %2)").arg(id, email);
}

} // namespace morva
