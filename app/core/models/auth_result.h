#pragma once

#include "models/json.h"

#include <optional>

namespace morva {

// The outcome of a sign-in or registration call.
struct AuthResult {
    bool requires2fa = false;
    std::optional<Json> user; // the account object as received
};

} // namespace morva
