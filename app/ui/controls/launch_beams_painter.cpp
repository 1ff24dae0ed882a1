/*
 * Draws the falling beams as a pure function of one progress value. setProgress stores the value
 * and asks for a repaint, and paintEvent hands it to the static paint, which derives the fade, the
 * rails and the position of each streak from it. No timer runs here; the caller drives the motion.
 */
#include "ui/controls/launch_beams_painter.h"

#include "ui/theme/app_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace morva {

namespace {

constexpr int kBeamCount = 5;
constexpr double kFadeStart = 0.6;
constexpr double kFadeLength = 0.4;
constexpr double kHeadSpeed = 1.35;
constexpr double kBeamDelay = 0.09;
constexpr double kOvershoot = 40.0; // the streak starts and ends this far outside the canvas
constexpr double kStreakLength = 46.0;
constexpr double kRailAlpha = 0.06;
constexpr double kStreakAlpha = 0.85;

} // namespace

LaunchBeamsPainter::LaunchBeamsPainter(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LaunchBeamsPainter::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

void LaunchBeamsPainter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, size(), m_progress);
}

void LaunchBeamsPainter::paint(QPainter &painter, const QSizeF &size, double progress)
{
    const double t = progress;
    // Full until 0.6, then falling evenly: at progress 0.8 it is 1 - 0.2 / 0.4 = 0.5, and from 1
    // on nothing is drawn.
    const double fade = 1.0 - std::clamp(t - kFadeStart, 0.0, kFadeLength) / kFadeLength;
    if (fade <= 0.0)
        return;

    const double width = size.width();
    const double height = size.height();
    // The painter may belong to the caller, so its pen, brush and hints are restored at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);

    for (int i = 0; i < kBeamCount; ++i) {
        // The middle of each fifth: 100, 300, 500, 700 and 900 on a canvas 1000 wide.
        const double x = (i + 0.5) * width / kBeamCount;

        QLinearGradient rail(QPointF(x, 0.0), QPointF(x, height));
        rail.setColorAt(0.0, replaceAlpha(accent::violet, 0.0));
        rail.setColorAt(0.5, replaceAlpha(accent::violet, kRailAlpha * fade));
        rail.setColorAt(1.0, replaceAlpha(accent::violet, 0.0));
        painter.setPen(QPen(QBrush(rail), 1.0, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(x, 0.0), QPointF(x, height));

        // Each beam starts 0.09 later in head travel than the one before. Beam 0 arrives at
        // progress 0.74, while beam 4 sets off at 0.27 and has come to 0.99 at progress 1.
        const double g = std::clamp(kHeadSpeed * t - kBeamDelay * i, 0.0, 1.0);
        const double bottom = g * (height + 2 * kOvershoot) - kOvershoot;
        const double top = bottom - kStreakLength;

        QLinearGradient streak(QPointF(x, top), QPointF(x, bottom));
        streak.setColorAt(0.0, replaceAlpha(accent::violet, 0.0));
        streak.setColorAt(1.0, replaceAlpha(accent::purple, kStreakAlpha * fade));
        painter.setPen(QPen(QBrush(streak), 2.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    painter.restore();
}

} // namespace morva
