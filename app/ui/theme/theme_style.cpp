/*
 * Draws check boxes marked as switches and leaves the rest of the painting to Fusion. A widget's
 * variant property decides the case: pixelMetric then reports the track's size as the indicator's
 * size, and drawPrimitive paints track and thumb into the rectangle it is given. Both must use the
 * same track constants, or the reserved room and the drawing no longer match.
 */
#include "ui/theme/theme_style.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"
#include "ui/theme/theme_selectors.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace morva {

namespace {

constexpr qreal kThumbOff = 16.0;
constexpr qreal kThumbOn = 24.0;

bool isSwitch(const QWidget *widget)
{
    // The null test matters because the style overrides default their widget to nullptr; such
    // calls count as no switch.
    return widget != nullptr && widget->property(theme::kVariant).toString() == QLatin1String(theme::kSwitch);
}

void paintSwitch(QPainter &painter, const QRect &area, bool on, const SwitchStyle &style)
{
    // Centred in the area, so a larger rectangle only adds margin: an area 60 wide puts the
    // 52-wide track 4 px in.
    const QRectF track(area.x() + (area.width() - ThemeStyle::kTrackWidth) / 2.0,
                       area.y() + (area.height() - ThemeStyle::kTrackHeight) / 2.0, ThemeStyle::kTrackWidth,
                       ThemeStyle::kTrackHeight);
    const qreal radius = track.height() / 2.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A fully transparent outline means no pen at all; otherwise the 2 px line is centred on the
    // track's edge.
    painter.setPen(style.trackOutline.alpha() == 0 ? QPen(Qt::NoPen) : QPen(style.trackOutline, 2.0));
    painter.setBrush(on ? style.trackOn : style.trackOff);
    painter.drawRoundedRect(track, radius, radius);

    // The thumb sits in the track's end circle: small when off, large when on.
    const qreal diameter = on ? kThumbOn : kThumbOff;
    // With a 52 by 32 track the radius is 16, so the thumb's centre lies 16 px from the left edge
    // when off and 36 px when on.
    const qreal centreX = on ? track.right() - radius : track.left() + radius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? style.thumbOn : style.thumbOff);
    painter.drawEllipse(QPointF(centreX, track.center().y()), diameter / 2.0, diameter / 2.0);
    painter.restore();
}

} // namespace

// QProxyStyle takes ownership of the Fusion style created here.
ThemeStyle::ThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) { }

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    // Returning early keeps Fusion from painting its own box over the switch. isSwitch is false
    // for null, so appTheme gets a real widget.
    if (element == PE_IndicatorCheckBox && isSwitch(widget)) {
        const bool on = option->state.testFlag(State_On);
        paintSwitch(*painter, option->rect, on, appTheme(widget)->components().switchStyle);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (isSwitch(widget)) {
        if (metric == PM_IndicatorWidth)
            return kTrackWidth;
        if (metric == PM_IndicatorHeight)
            return kTrackHeight;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int ThemeStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return kPasswordBullet;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace morva
