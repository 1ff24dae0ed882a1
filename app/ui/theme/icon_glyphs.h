#pragma once

#include "ui/theme/icon.h"

namespace morva {

// Where an icon's shape comes from: a glyph of the Material Design Icons font
// (by its name in the font's style sheet and its codepoint), or, for the few
// icons that version of the font lacks, an SVG drawing.
struct IconGlyph {
    const char *fontName = ""; // e.g. "shield-outline"; empty for drawings
    char32_t codepoint = 0;    // 0 for drawings
    const char *svg = nullptr; // 24 × 24 SVG whose paint is "currentColor"
};

IconGlyph iconGlyph(IconName name);

} // namespace morva
