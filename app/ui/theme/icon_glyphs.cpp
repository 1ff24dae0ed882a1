/*
 * Maps an icon name to its shape: either a codepoint in the icon font or a pointer to an SVG
 * string held here. Two small helpers build the two kinds of entry, and a single switch picks one
 * per name. paintIcon() checks the svg pointer first and otherwise uses the codepoint, so an entry
 * carries one or the other. The font outlines are collected by calling iconGlyph() for each index
 * below kIconNameCount, which needs the enumerators contiguous with Pin last.
 */
#include "ui/theme/icon_glyphs.h"

namespace morva {

namespace {

// Codepoints as the font's own style sheet names them
// (/usr/share/fonts-materialdesignicons-webfont/css/materialdesignicons.css,
// font version 1.6.50); a test compares every entry against that file.
constexpr IconGlyph glyph(const char *fontName, char32_t codepoint)
{
    // The null svg sends paintIcon() to the outline table, where the codepoint alone is the key;
    // the name takes no part in painting.
    return IconGlyph{fontName, codepoint, nullptr};
}

// Codepoint 0 makes the outline table skip the entry, and the non-null svg makes paintIcon()
// render the string instead. The pointer is stored without copying the text, so pass a string with
// static lifetime, like the literals below.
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

// Eight teeth around the centre (12, 12): the outline alternates between arcs of radius 9.9 at the
// tips and 7.3 in the gaps, with a hub of radius 3.2. Half the 1.8 stroke lies outside the path,
// so the top tip reaches 9.9 + 0.9 = 10.8 from the centre, which is y = 1.2 and still inside the
// view box.
constexpr const char *kCogOutlineSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<g fill="none" stroke="currentColor" stroke-width="1.8" stroke-linejoin="round">
<path d="M10.11 4.95L10.28 2.25A9.9 9.9 0 0 1 13.72 2.25L13.89 4.95A7.3 7.3 0 0 1 15.65 5.68L17.68 3.89A9.9 9.9 0 0 1 20.11 6.32L18.32 8.35A7.3 7.3 0 0 1 19.05 10.11L21.75 10.28A9.9 9.9 0 0 1 21.75 13.72L19.05 13.89A7.3 7.3 0 0 1 18.32 15.65L20.11 17.68A9.9 9.9 0 0 1 17.68 20.11L15.65 18.32A7.3 7.3 0 0 1 13.89 19.05L13.72 21.75A9.9 9.9 0 0 1 10.28 21.75L10.11 19.05A7.3 7.3 0 0 1 8.35 18.32L6.32 20.11A9.9 9.9 0 0 1 3.89 17.68L5.68 15.65A7.3 7.3 0 0 1 4.95 13.89L2.25 13.72A9.9 9.9 0 0 1 2.25 10.28L4.95 10.11A7.3 7.3 0 0 1 5.68 8.35L3.89 6.32A9.9 9.9 0 0 1 6.32 3.89L8.35 5.68A7.3 7.3 0 0 1 10.11 4.95Z"/>
<circle cx="12" cy="12" r="3.2"/>
</g>
</svg>)";

// The figure is centred on x = 15, leaving the left for a plus centred on (5.5, 10) with arms of
// 3. The plus ends at x = 8.5 and the head's stroke begins at 15 - 3.3 - 0.9 = 10.8, which leaves
// a gap of 2.3.
constexpr const char *kAccountPlusOutlineSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<g fill="none" stroke="currentColor" stroke-width="1.8">
<circle cx="15" cy="8" r="3.3"/>
<path d="M8.4 19.6V18.4C8.4 16.1 12.5 14.8 15 14.8S21.6 16.1 21.6 18.4V19.6Z"/>
<path d="M2.5 10H8.5M5.5 7V13"/>
</g>
</svg>)";

// A shield with an "i" for the privacy policy.
constexpr const char *kPrivacyTipSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path d="M12 2.6L4.4 5.8V11.2C4.4 15.9 7.6 20.1 12 21.4C16.4 20.1 19.6 15.9 19.6 11.2V5.8Z"
 fill="none" stroke="currentColor" stroke-width="1.8" stroke-linejoin="round"/>
<g fill="currentColor"><circle cx="12" cy="8.2" r="1.15"/><rect x="11.1" y="10.4" width="1.8" height="6.2"/></g>
</svg>)";

// A page with a folded corner and two lines of text.
constexpr const char *kDocumentOutlineSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<g fill="none" stroke="currentColor" stroke-width="1.8" stroke-linejoin="round">
<path d="M5.9 2.9H14.2L19.1 7.8V21.1H5.9Z"/>
<path d="M13.8 3V8.2H19M8.8 12.6H16.2M8.8 16.4H16.2"/>
</g>
</svg>)";

// A code box: a frame with the digits 1, 2 and 3.
constexpr const char *kPinSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<g fill="none" stroke="currentColor" stroke-linecap="round" stroke-linejoin="round">
<rect x="2.6" y="5.4" width="18.8" height="13.2" stroke-width="1.8"/>
<g stroke-width="1.4">
<path d="M6.1 10.1L7.4 9.2V14.8"/>
<path d="M9.9 10.3C10 9.6 10.6 9.2 11.3 9.2C12.1 9.2 12.7 9.8 12.7 10.5C12.7 11.2 12.2 11.7 11.6 12.3L9.9 14.8H12.9"/>
<path d="M15 9.2H17.9L16.3 11.5C17.4 11.5 18.1 12.1 18.1 13.1C18.1 14.1 17.3 14.8 16.4 14.8C15.8 14.8 15.3 14.5 15 14.1"/>
</g>
</g>
</svg>)";

} // namespace

// A new icon needs its enumerator before Pin, or a new kIconNameCount, besides its case here. Past
// that count its font outline isn't collected, and paintIcon() would draw nothing.
IconGlyph iconGlyph(IconName name)
{
    // There is no default label, so compilers that check enum switches can report an enumerator
    // without a case.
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
    // Codepoints can't be worked out from a related icon: shield and shield-outline are
    // neighbours, 0xF498 and 0xF499, but alert-circle is 0xF028 and its outline 0xF5D6.
    case IconName::ErrorOutline: return glyph("alert-circle-outline", 0xF5D6);
    case IconName::AlertCircle: return glyph("alert-circle", 0xF028);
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
    case IconName::ArrowTopRight: return glyph("arrow-top-right", 0xF05C);
    case IconName::SwapVertical: return glyph("swap-vertical", 0xF4E2);
    case IconName::WeatherNight: return glyph("weather-night", 0xF594);
    case IconName::WhiteBalanceSunny: return glyph("white-balance-sunny", 0xF5A8);
    case IconName::BrightnessAuto: return glyph("brightness-auto", 0xF0E1);
    case IconName::InformationOutline: return glyph("information-outline", 0xF2FD);
    case IconName::StarOutline: return glyph("star-outline", 0xF4D2);
    case IconName::PrivacyTip: return drawing(kPrivacyTipSvg);
    case IconName::DocumentOutline: return drawing(kDocumentOutlineSvg);
    case IconName::OpenInNew: return glyph("open-in-new", 0xF3CC);
    case IconName::Palette: return glyph("palette", 0xF3D8);
    case IconName::Translate: return glyph("translate", 0xF5CA);
    // The font of this version has no code-entry icon.
    case IconName::Pin: return drawing(kPinSvg);
    }
    // Reached only by a value that matches no case, such as an out-of-range cast. The default
    // entry has codepoint 0 and no svg, so paintIcon() finds no outline and draws nothing.
    return {};
}

} // namespace morva
