#include "ui/theme/theme_context.h"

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
        if (value.isValid())
            return value.value<ThemeContext>();
    }
    return ThemeContext{};
}

AppColors colors(const QWidget *widget)
{
    return themeContext(widget).colors;
}

bool animationsDisabled(const QWidget *widget)
{
    return themeContext(widget).animationsDisabled;
}

void setThemeContext(QWidget *root, const ThemeContext &context)
{
    root->setProperty(kProperty, QVariant::fromValue(context));
    root->update();
    for (QWidget *child : root->findChildren<QWidget *>())
        child->update();
}

} // namespace morva
