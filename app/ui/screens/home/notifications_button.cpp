#include "ui/screens/home/notifications_button.h"

#include "ui/l10n/app_localizations.h"
#include "ui/screens/home/card_painting.h"
#include "ui/theme/icon.h"
#include "ui/theme/theme_context.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

namespace morva {

namespace {

constexpr double kHoverOpacity = 0.06;

} // namespace

NotificationsButton::NotificationsButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFixedSize(kSide, kSide);
    _retranslate();
}

void NotificationsButton::_retranslate()
{
    const QString tooltip = AppLocalizations::of(this).homeNotificationsTooltip();
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

void NotificationsButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        _retranslate();
}

void NotificationsButton::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                      || event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void NotificationsButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void NotificationsButton::paintEvent(QPaintEvent *)
{
    // The top bar gives its actions the light theme: textPrimary is the bar's foreground.
    const QColor foreground = colors(this).textPrimary;
    QPainter painter(this);
    if (underMouse() || isDown())
        painter.fillRect(rect(), withOpacity(foreground, kHoverOpacity));
    if (m_keyboardFocus && hasFocus()) {
        painter.setPen(QPen(accent::violet, 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    paintIcon(painter, IconName::BellOutline,
              QRectF((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0, kIconSize, kIconSize), foreground);
}

} // namespace morva
