#include "ui/controls/dismiss_area.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

namespace morva {

DismissArea::DismissArea(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    nameForLanguage();
}

void DismissArea::setDim(double dim)
{
    if (dim == m_dim)
        return;
    m_dim = dim;
    update();
}

void DismissArea::paintEvent(QPaintEvent *)
{
    QColor colour(Qt::black);
    colour.setAlphaF(float(m_dim));
    QPainter(this).fillRect(rect(), colour);
}

void DismissArea::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        nameForLanguage();
    QAbstractButton::changeEvent(event);
}

void DismissArea::nameForLanguage()
{
    setAccessibleName(QCoreApplication::translate("QPlatformTheme", "Close"));
}

} // namespace morva
