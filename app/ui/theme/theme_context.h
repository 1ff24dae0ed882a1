#pragma once

#include "ui/theme/app_colors.h"

#include <memory>

class QWidget;

namespace morva {

class AppTheme;

// What a widget tree is drawn with right now. The application root keeps it
// on itself (and moves it during a theme cross-fade); controls look it up
// through their ancestors, so nothing global is involved.
struct ThemeContext {
    AppColors colors = AppColors::dark();
    bool dark = true;
    // The whole theme these colours belong to (during a cross-fade an
    // in-between one); none means the definition `dark` names.
    std::shared_ptr<const AppTheme> theme;
};

// The context of the nearest ancestor of `widget` (itself included) that has
// one; the dark defaults when none has.
ThemeContext themeContext(const QWidget *widget);
AppColors colors(const QWidget *widget);
// The theme `widget` is drawn with, never null: the dark theme when no
// ancestor carries a context.
std::shared_ptr<const AppTheme> appTheme(const QWidget *widget);

// Stores `context` on `root` and repaints the tree below it.
void setThemeContext(QWidget *root, const ThemeContext &context);

// Where an overlay over the whole interface (an alert, a dialog, a notice)
// belongs: the root that carries the theme and the language, which fills the
// window. Without such a root, the window of `widget`.
QWidget *overlayHost(QWidget *widget);

} // namespace morva
