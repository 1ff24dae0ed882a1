/*
 * Gives the screen locations one spelling, shared by the redirect rule, the screen table and the
 * shell's bar; a position in kShellEntries doubles as the bar's index.
 */
#pragma once

#include <array>

namespace morva::paths {

inline constexpr const char *kSplash = "/splash";
inline constexpr const char *kLogin = "/login";
inline constexpr const char *kRegister = "/register";
inline constexpr const char *kHome = "/home";
inline constexpr const char *kServers = "/servers";
inline constexpr const char *kAccount = "/account";
inline constexpr const char *kSettings = "/settings";

// The shell's navigation bar, left to right.
inline constexpr std::array<const char *, 4> kShellEntries{kHome, kServers, kAccount, kSettings};

} // namespace morva::paths
