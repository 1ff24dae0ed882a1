#pragma once

#include "models/json.h"

#include <QString>

#include <optional>

namespace morva {

// The signed-in account as the service describes it.
struct User {
    QString id;
    QString email;
    std::optional<QString> fullName;
    std::optional<QString> avatarUrl;
    QString locale = QStringLiteral("tr");
    bool isEmailVerified = false;
    bool totpEnabled = false;

    // Nothing when `id` or `email` is missing or not text.
    static std::optional<User> fromJson(const Json &object);
    // The seven keys in their fixed order; absent values as null.
    Json toJson() const;

    // One or two upper-cased letters for an avatar; "?" when there is nothing to take them from.
    QString initials() const;
    QString toString() const;

    bool operator==(const User &) const = default;
};

} // namespace morva
