#pragma once

class QWidget;

namespace morva::theme {

// How a standard widget asks the application style sheet for one of the
// theme's component styles. A QLineEdit is the input field; a QCheckBox with
// the "switch" variant (set it with setVariant, which re-applies the style)
// is drawn as an on/off switch.
inline constexpr const char *kVariant = "variant";
inline constexpr const char *kSwitch = "switch";

// A boolean property of a QLineEdit: true draws the error borders.
inline constexpr const char *kError = "error";

void setVariant(QWidget *widget, const char *variant);
void setError(QWidget *widget, bool error);

} // namespace morva::theme
