#pragma once

class QWidget;

namespace morva::theme {

// How a standard widget asks the application style sheet for one of the
// theme's component styles. A plain QPushButton is the filled button and a
// QLineEdit the input field; the other components are chosen with the
// "variant" property (set it with setVariant, which re-applies the style).
inline constexpr const char *kVariant = "variant";

inline constexpr const char *kOutlinedButton = "outlined";  // QPushButton
inline constexpr const char *kTextButton = "text";          // QPushButton
inline constexpr const char *kSwitch = "switch";            // QCheckBox, drawn as an on/off switch
inline constexpr const char *kCard = "card";                // QFrame
inline constexpr const char *kNoticeBar = "noticeBar";      // QFrame; its QLabels take the bar's text colour
inline constexpr const char *kDivider = "divider";          // QFrame (an HLine QFrame is one as well)
inline constexpr const char *kListRow = "listRow";          // QFrame; its QLabels take the row's text colour
inline constexpr const char *kDialogTitle = "dialogTitle";  // QLabel inside a QDialog
inline constexpr const char *kAppBar = "appBar";            // QFrame; its QLabels take the bar's title style

// A boolean property of a QLineEdit: true draws the error borders.
inline constexpr const char *kError = "error";

// The object name of the bottom navigation bar; its checkable QToolButtons
// are its entries.
inline constexpr const char *kBottomNavigationBar = "bottomNavigationBar";

void setVariant(QWidget *widget, const char *variant);
void setError(QWidget *widget, bool error);

} // namespace morva::theme
