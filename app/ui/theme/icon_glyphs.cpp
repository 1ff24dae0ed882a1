#include "ui/theme/icon_glyphs.h"

namespace morva {

namespace {

// Codepoints as the font's own style sheet names them
// (/usr/share/fonts-materialdesignicons-webfont/css/materialdesignicons.css,
// font version 1.6.50); a test compares every entry against that file.
constexpr IconGlyph glyph(const char *fontName, char32_t codepoint)
{
    return IconGlyph{fontName, codepoint, nullptr};
}

constexpr IconGlyph drawing(const char *svg)
{
    return IconGlyph{"", 0, svg};
}

// Drawn on the font's 24-unit grid, in the stroke weight of its outlined
// glyphs, for the icons version 1.6.50 of the font does not have.
constexpr const char *kServerOutlineSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<g fill="none" stroke="currentColor" stroke-width="1.8">
<rect x="4.9" y="3.4" width="14.2" height="4.4"/>
<rect x="4.9" y="9.8" width="14.2" height="4.4"/>
<rect x="4.9" y="16.2" width="14.2" height="4.4"/>
</g>
<g fill="currentColor">
<circle cx="8" cy="5.6" r="1.1"/><circle cx="8" cy="12" r="1.1"/><circle cx="8" cy="18.4" r="1.1"/>
</g>
</svg>)";

constexpr const char *kCogOutlineSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<g fill="none" stroke="currentColor" stroke-width="1.8" stroke-linejoin="round">
<path d="M10.26 5.01L10.66 2.49A9.6 9.6 0 0 1 13.34 2.49L13.74 5.01A7.2 7.2 0 0 1 15.71 5.83L17.78 4.33A9.6 9.6 0 0 1 19.67 6.22L18.17 8.29A7.2 7.2 0 0 1 18.99 10.26L21.51 10.66A9.6 9.6 0 0 1 21.51 13.34L18.99 13.74A7.2 7.2 0 0 1 18.17 15.71L19.67 17.78A9.6 9.6 0 0 1 17.78 19.67L15.71 18.17A7.2 7.2 0 0 1 13.74 18.99L13.34 21.51A9.6 9.6 0 0 1 10.66 21.51L10.26 18.99A7.2 7.2 0 0 1 8.29 18.17L6.22 19.67A9.6 9.6 0 0 1 4.33 17.78L5.83 15.71A7.2 7.2 0 0 1 5.01 13.74L2.49 13.34A9.6 9.6 0 0 1 2.49 10.66L5.01 10.26A7.2 7.2 0 0 1 5.83 8.29L4.33 6.22A9.6 9.6 0 0 1 6.22 4.33L8.29 5.83A7.2 7.2 0 0 1 10.26 5.01Z"/>
<circle cx="12" cy="12" r="3.2"/>
</g>
</svg>)";

constexpr const char *kAccountPlusOutlineSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<g fill="none" stroke="currentColor" stroke-width="1.8">
<circle cx="15" cy="8" r="3.3"/>
<path d="M8.4 19.6V18.4C8.4 16.1 12.5 14.8 15 14.8S21.6 16.1 21.6 18.4V19.6Z"/>
<path d="M2.5 10H8.5M5.5 7V13"/>
</g>
</svg>)";

} // namespace

IconGlyph iconGlyph(IconName name)
{
    switch (name) {
    case IconName::ShieldOutline: return glyph("shield-outline", 0xF499);
    case IconName::Shield: return glyph("shield", 0xF498);
    case IconName::ServerOutline: return drawing(kServerOutlineSvg);
    case IconName::Server: return glyph("server", 0xF48B);
    case IconName::PersonOutline: return glyph("account-outline", 0xF013);
    case IconName::Person: return glyph("account", 0xF004);
    case IconName::CogOutline: return drawing(kCogOutlineSvg);
    // In this version of the font the gear is called "settings".
    case IconName::Cog: return glyph("settings", 0xF493);
    case IconName::BellOutline: return glyph("bell-outline", 0xF09C);
    case IconName::Globe: return glyph("web", 0xF59F);
    case IconName::Power: return glyph("power", 0xF425);
    case IconName::Sync: return glyph("sync", 0xF4E6);
    case IconName::ErrorOutline: return glyph("alert-circle-outline", 0xF5D6);
    case IconName::Check: return glyph("check", 0xF12C);
    case IconName::CheckCircle: return glyph("check-circle", 0xF5E0);
    case IconName::MenuDown: return glyph("menu-down", 0xF35D);
    case IconName::ChevronRight: return glyph("chevron-right", 0xF142);
    case IconName::EmailOutline: return glyph("email-outline", 0xF1F0);
    case IconName::LockOutline: return glyph("lock-outline", 0xF341);
    case IconName::Eye: return glyph("eye", 0xF208);
    case IconName::EyeOff: return glyph("eye-off", 0xF209);
    case IconName::Magnify: return glyph("magnify", 0xF349);
    case IconName::Close: return glyph("close", 0xF156);
    // "verified" is a shield with a check mark in this version of the font.
    case IconName::ShieldCheck: return glyph("verified", 0xF565);
    case IconName::Lightning: return glyph("flash", 0xF241);
    case IconName::ArrowUp: return glyph("arrow-up", 0xF05D);
    case IconName::ArrowDown: return glyph("arrow-down", 0xF045);
    case IconName::Timer: return glyph("timer", 0xF51B);
    case IconName::Information: return glyph("information", 0xF2FC);
    case IconName::Alert: return glyph("alert", 0xF026);
    case IconName::AccountPlusOutline: return drawing(kAccountPlusOutlineSvg);
    case IconName::Gift: return glyph("gift", 0xF2A1);
    case IconName::Logout: return glyph("logout", 0xF343);
    case IconName::OpenInNew: return glyph("open-in-new", 0xF3CC);
    case IconName::Palette: return glyph("palette", 0xF3D8);
    case IconName::Translate: return glyph("translate", 0xF5CA);
    }
    return {};
}

} // namespace morva
