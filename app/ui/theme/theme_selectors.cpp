#include "ui/theme/theme_selectors.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace morva::theme {

namespace {

// A style sheet reads dynamic properties when it polishes a widget, so a
// change on a widget already shown needs a fresh polish.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

void setVariant(QWidget *widget, const char *variant)
{
    if (widget->property(kVariant).toString() == QLatin1String(variant))
        return;
    widget->setProperty(kVariant, QString::fromLatin1(variant));
    repolish(widget);
}

void setError(QWidget *widget, bool error)
{
    if (widget->property(kError).toBool() == error)
        return;
    widget->setProperty(kError, error);
    repolish(widget);
}

} // namespace morva::theme
