#include "ui/theme/icon.h"

#include "ui/theme/icon_glyphs.h"
#include "ui/theme/theme_fonts.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QSvgRenderer>

namespace morva {

namespace {

// The font draws every glyph on a 24-unit em square whose baseline lies
// 21 units below its top.
constexpr qreal kEm = 24.0;
constexpr qreal kBaseline = 21.0;

// The glyph's outline with the em square's top-left corner at the origin,
// at 24 units; empty when the font is missing.
const QPainterPath &glyphPath(char32_t codepoint)
{
    static QHash<char32_t, QPainterPath> cache;
    const auto found = cache.constFind(codepoint);
    if (found != cache.constEnd())
        return *found;

    QPainterPath path;
    // Registered with the application as well, for texts set in the icon font.
    static const bool registered = !iconFontFamily().isEmpty();
    static const QRawFont font(registered ? iconFontData() : QByteArray(), kEm);
    if (font.isValid()) {
        const QList<quint32> indexes = font.glyphIndexesForString(QString::fromUcs4(&codepoint, 1));
        if (!indexes.isEmpty() && indexes.first() != 0)
            path = font.pathForGlyph(indexes.first()).translated(0, kBaseline);
    }
    return *cache.insert(codepoint, path);
}

void paintDrawing(QPainter &painter, const char *svg, const QRectF &rect, const QColor &colour)
{
    QByteArray source(svg);
    source.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(source);
    painter.save();
    painter.setOpacity(painter.opacity() * colour.alphaF());
    renderer.render(&painter, rect);
    painter.restore();
}

} // namespace

void paintIcon(QPainter &painter, IconName name, const QRectF &rect, const QColor &colour)
{
    const IconGlyph glyph = iconGlyph(name);
    if (glyph.svg != nullptr) {
        paintDrawing(painter, glyph.svg, rect, colour);
        return;
    }
    const QPainterPath &path = glyphPath(glyph.codepoint);
    if (path.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / kEm, rect.height() / kEm);
    painter.fillPath(path, colour);
    painter.restore();
}

QPixmap iconPixmap(IconName name, int size, const QColor &colour, qreal devicePixelRatio)
{
    if (size <= 0 || !(devicePixelRatio > 0.0))
        return QPixmap();
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintIcon(painter, name, QRectF(0, 0, size, size), colour);
    return pixmap;
}

QIcon icon(IconName name, int size, const QColor &colour)
{
    QIcon result;
    result.addPixmap(iconPixmap(name, size, colour, 1.0));
    result.addPixmap(iconPixmap(name, size, colour, 2.0));
    return result;
}

} // namespace morva
