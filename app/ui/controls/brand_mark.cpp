/*
 * Paints the crest over a radial violet glow from a cached pixmap. A paint event asks picture()
 * for the pixmap at the screen's current pixel ratio, and picture() redraws it when the needed
 * pixel size differs from the cached one. The logical size is fixed at construction, so in
 * practice a new pixel ratio is what triggers a redraw.
 */
#include "ui/controls/brand_mark.h"

#include "assets/brand_assets.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace morva {

namespace {

constexpr double kGlowAlpha = 0.18;

} // namespace

BrandMark::BrandMark(int size, QWidget *parent) : QWidget(parent), m_size(std::max(size, 0))
{
    const int side = sideFor(m_size);
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("MorvaVPN"));
}

int BrandMark::sideFor(int size)
{
    return int(std::lround(controlMetrics().brandMark.sideOfSize * size));
}

// Fixes the height at the mark's size and derives the width from the artwork's proportions. At
// size 100 in a square of 155, artwork of 400 × 500 gives a crest 80 wide at left 37.5, top 27.5.
// Empty artwork gives an empty rectangle, which picture() takes as no crest.
QRectF BrandMark::crestRect() const
{
    const QSize crest = assets::artworkSize(assets::kCrest);
    if (crest.isEmpty())
        return {};
    const double crestHeight = m_size;
    const double crestWidth = crestHeight * crest.width() / crest.height();
    return QRectF((width() - crestWidth) / 2.0, (height() - crestHeight) / 2.0, crestWidth, crestHeight);
}

const QPixmap &BrandMark::picture(qreal devicePixelRatio)
{
    // Glow and crest change only with the size and the screen, so they are
    // drawn once and reused for every frame of the orbit around them.
    const QSize pixels = size() * devicePixelRatio;
    if (!m_picture.isNull() && m_picture.size() == pixels)
        return m_picture;

    m_picture = QPixmap(pixels);
    // Set before the painter starts, so that the drawing below uses logical coordinates: a side of
    // 155 at ratio 2 has 310 pixels but is still painted as 155.
    m_picture.setDevicePixelRatio(devicePixelRatio);
    m_picture.fill(Qt::transparent);

    QPainter painter(&m_picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF square(QPointF(0, 0), QSizeF(size()));
    QRadialGradient glow(square.center(), square.width() / 2.0);
    glow.setColorAt(0.0, replaceAlpha(accent::violet, kGlowAlpha));
    glow.setColorAt(1.0, replaceAlpha(accent::violet, 0.0));
    painter.fillRect(square, glow);

    const QRectF crest = crestRect();
    if (crest.isEmpty())
        return m_picture;
    // The artwork is requested in device pixels to stay sharp on dense screens. If it can't be
    // read, the glow alone remains cached and is reused at this pixel size without another
    // attempt.
    QImage image = assets::readArtwork(assets::kCrest, (crest.size() * devicePixelRatio).toSize());
    if (image.isNull())
        return m_picture;
    image.setDevicePixelRatio(devicePixelRatio);
    painter.drawImage(crest, image);
    return m_picture;
}

void BrandMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture(devicePixelRatioF()));
}

} // namespace morva
