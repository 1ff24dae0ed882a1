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

// Every glyph outline the icons use, with the em square's top-left corner at
// the origin, at 24 units. They are read in one go on first use so that the
// font file (over a megabyte) is let go right after; a codepoint the font
// lacks, or a missing font, gives an empty outline.
const QHash<char32_t, QPainterPath> &glyphPaths()
{
    static const QHash<char32_t, QPainterPath> paths = [] {
        QHash<char32_t, QPainterPath> result;
        const QRawFont font(readIconFont(), kEm);
        for (int index = 0; index < kIconNameCount; ++index) {
            const char32_t codepoint = iconGlyph(static_cast<IconName>(index)).codepoint;
            if (codepoint == 0 || result.contains(codepoint))
                continue;
            QPainterPath path;
            if (font.isValid()) {
                const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&codepoint, 1));
                if (!glyphs.isEmpty() && glyphs.first() != 0)
                    path = font.pathForGlyph(glyphs.first()).translated(0, kBaseline);
            }
            result.insert(codepoint, path);
        }
        return result;
    }();
    return paths;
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
    const QPainterPath path = glyphPaths().value(glyph.codepoint);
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
