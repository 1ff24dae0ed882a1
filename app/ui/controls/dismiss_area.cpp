/*
 * Fills the area around a dialog with a translucent scrim and serves as a button for clicks there.
 * Pressing and clicking come from PressableButton; this class adds the dimming and the accessible
 * name.
 */
#include "ui/controls/dismiss_area.h"

#include "ui/theme/app_theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

namespace morva {

DismissArea::DismissArea(QWidget *parent) : PressableButton(parent)
{
    // Keeps the area out of the Tab order and stops a click on it from taking the keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    nameForLanguage();
}

void DismissArea::setDim(double dim)
{
    if (dim == m_dim)
        return;
    m_dim = dim;
    update();
}

void DismissArea::paintContent(QPainter &painter, const QRect &dirty)
{
    painter.fillRect(dirty, replaceAlpha(accent::scrim, m_dim));
}

void DismissArea::changeEvent(QEvent *event)
{
    // The accessible name is stored as translated text, so it has to be looked up again when the
    // language changes.
    if (event->type() == QEvent::LanguageChange)
        nameForLanguage();
    PressableButton::changeEvent(event);
}

void DismissArea::nameForLanguage()
{
    setAccessibleName(QCoreApplication::translate("QPlatformTheme", "Close"));
}

} // namespace morva
