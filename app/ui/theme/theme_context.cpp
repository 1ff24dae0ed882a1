/*
 * Stores a ThemeContext as a dynamic property on a widget and finds it again by walking up the
 * parents from a widget below it. setThemeContext() writes it and schedules repaints. The lookups
 * search afresh on each call, so the next paint sees the new context.
 */
#include "ui/theme/theme_context.h"

#include "ui/theme/app_theme.h"

#include <QVariant>
#include <QWidget>

Q_DECLARE_METATYPE(morva::ThemeContext)

namespace morva {

namespace {

constexpr const char *kProperty = "morvaThemeContext";

} // namespace

ThemeContext themeContext(const QWidget *widget)
{
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant value = w->property(kProperty);
        // An unset property reads as an invalid QVariant, which tells "no context here" from a
        // stored default one.
        if (value.isValid())
            return value.value<ThemeContext>();
    }
    return ThemeContext{};
}

AppColors colors(const QWidget *widget)
{
    return themeContext(widget).colors;
}

std::shared_ptr<const AppTheme> appTheme(const QWidget *widget)
{
    const ThemeContext context = themeContext(widget);
    if (context.theme)
        return context.theme;
    // The two shared definitions live for the whole process; nothing to delete.
    const AppTheme &named = context.dark ? AppTheme::dark() : AppTheme::light();
    return std::shared_ptr<const AppTheme>(&named, [](const AppTheme *) {});
}

QWidget *overlayHost(QWidget *widget)
{
    for (QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        if (w->property(kProperty).isValid())
            return w;
    }
    return widget->window();
}

void setThemeContext(QWidget *root, const ThemeContext &context)
{
    root->setProperty(kProperty, QVariant::fromValue(context));
    root->update();
    // findChildren() searches recursively, so deeper descendants are covered too.
    for (QWidget *child : root->findChildren<QWidget *>())
        child->update();
}

} // namespace morva
