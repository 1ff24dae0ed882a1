/*
 * Draws a bell centred in a square button, with side and icon size taken from the control metrics.
 * One localized text serves as both tooltip and accessible name, and is looked up again when the
 * language or the parent changes.
 */
#include "ui/screens/home/notifications_button.h"

#include "ui/l10n/app_localizations.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/icon.h"
#include "ui/theme/theme_context.h"

#include <QEvent>
#include <QPainter>

namespace morva {

NotificationsButton::NotificationsButton(QWidget *parent) : PressableButton(parent)
{
    setFixedSize(sizeHint());
    _retranslate();
}

QSize NotificationsButton::sizeHint() const
{
    const int side = controlMetrics().notificationsButton.side;
    return {side, side};
}

void NotificationsButton::_retranslate()
{
    const QString tooltip = AppLocalizations::of(this).homeNotificationsTooltip();
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

// The parent matters because HomeScreen makes the button without one: the text set in the
// constructor was looked up outside the widget tree, and is fetched again once the bar takes the
// button in.
void NotificationsButton::changeEvent(QEvent *event)
{
    PressableButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        _retranslate();
}

void NotificationsButton::paintContent(QPainter &painter, const QRect &)
{
    // The top bar gives its actions the light theme: textPrimary is the bar's foreground.
    const QColor foreground = colors(this).textPrimary;
    const double icon = controlMetrics().notificationsButton.iconSize;
    // Painted before the icon, so the state layer lies behind the bell and does not tint it.
    painter.fillRect(rect(), replaceAlpha(foreground, stateLayerOpacity()));
    painter.setRenderHint(QPainter::Antialiasing);
    paintIcon(painter, IconName::BellOutline, QRectF((width() - icon) / 2.0, (height() - icon) / 2.0, icon, icon),
              foreground);
}

} // namespace morva
