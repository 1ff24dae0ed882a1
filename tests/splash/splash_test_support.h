#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace morva::test {

// The widget and its children drawn over `background` (transparent by default),
// at one image pixel per logical pixel.
inline QImage renderWidget(QWidget &widget, const QColor &background = Qt::transparent)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// With MORVA_SPLASH_PNG_DIR set, keeps `image` there for a person to look at.
inline void keepForReview(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("MORVA_SPLASH_PNG_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

inline int maxAlphaIn(const QImage &image, const QRect &area)
{
    int best = 0;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            best = std::max(best, qAlpha(image.pixel(x, y)));
    }
    return best;
}

} // namespace morva::test
