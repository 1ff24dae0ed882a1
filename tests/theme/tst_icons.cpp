/*
 * Draws the icons by name and judges the resulting pixels: enough ink, the right colour, no two
 * alike, and nothing outside the given rect. Another test compares the code points in the glyph
 * table with the icon font's own style sheet, where that is installed. The loops turn 0 to
 * kIconNameCount - 1 into IconName, so the names must be numbered without gaps.
 */
#include "grab_support.h"

#include "ui/theme/icon.h"
#include "ui/theme/icon_glyphs.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

using namespace morva;

namespace {

struct InkCount {
    int inked = 0;        // pixels with any coverage
    int wrongColour = 0;  // fully covered pixels of another colour
};

// Checks the colour on fully covered pixels alone. Soft edges count as ink, but their colour is
// rounded when stored multiplied by alpha: a red of 139 at alpha 3 is kept as 2 and reads back as
// 170.
InkCount countInk(const QImage &image, const QColor &colour)
{
    InkCount count;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            ++count.inked;
            if (pixel.alpha() == 255 && pixel.rgb() != colour.rgb())
                ++count.wrongColour;
        }
    }
    return count;
}

} // namespace

class IconTest : public QObject {
    Q_OBJECT

private slots:
    void everyIconDrawsInItsColour_data();
    void everyIconDrawsInItsColour();
    void glyphNamesMatchTheFontsStyleSheet();
    void iconsAreDistinct();
    void iconFollowsTheRectItIsGiven();
    void badSizesGiveNoPixmap();
};

void IconTest::everyIconDrawsInItsColour_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < kIconNameCount; ++i)
        QTest::addRow("%d", i) << i;
}

void IconTest::everyIconDrawsInItsColour()
{
    QFETCH(int, index);
    const QColor violet(0x8B5CF6);
    const QImage image = iconPixmap(static_cast<IconName>(index), 48, violet).toImage();
    QCOMPARE(image.size(), QSize(48, 48));

    const InkCount count = countInk(image, violet);
    const int area = 48 * 48;
    // A real icon covers a visible part of its square, but never all of it.
    QVERIFY2(count.inked > area / 50, qPrintable(QStringLiteral("only %1 pixels drawn").arg(count.inked)));
    QVERIFY(count.inked < area);
    QCOMPARE(count.wrongColour, 0);
}

void IconTest::glyphNamesMatchTheFontsStyleSheet()
{
    QFile css(QStringLiteral("/usr/share/fonts-materialdesignicons-webfont/css/materialdesignicons.css"));
    if (!css.open(QIODevice::ReadOnly))
        QSKIP("the font's style sheet is not installed");
    const QString text = QString::fromUtf8(css.readAll());

    int glyphs = 0;
    for (int i = 0; i < kIconNameCount; ++i) {
        const IconGlyph glyph = iconGlyph(static_cast<IconName>(i));
        // Icons with an SVG of their own are not compared with the font.
        if (glyph.svg != nullptr)
            continue;
        ++glyphs;
        // Captures the hex digits of a rule such as `.mdi-name:before { content: "\F0123" }`. The
        // `:before` straight after the name keeps a short name from matching a longer one that
        // begins with it.
        const QRegularExpression rule(QStringLiteral("\\.mdi-%1:before\\s*\\{\\s*content:\\s*\"\\\\([0-9A-F]+)\"")
                                          .arg(QRegularExpression::escape(QLatin1String(glyph.fontName))));
        const QRegularExpressionMatch match = rule.match(text);
        QVERIFY2(match.hasMatch(), glyph.fontName);
        QCOMPARE(match.captured(1).toUInt(nullptr, 16), static_cast<uint>(glyph.codepoint));
    }
    // Guards against a loop that passes because it skipped nearly every icon.
    QVERIFY(glyphs > kIconNameCount / 2);
}

void IconTest::iconsAreDistinct()
{
    // Two names mapped to the same shape by mistake would draw alike.
    QHash<QByteArray, int> seen;
    // One cell of 40 pixels per icon: 32 for the icon and 4 on either side.
    QImage sheet(kIconNameCount * 40, 40, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < kIconNameCount; ++i) {
        const QImage image = iconPixmap(static_cast<IconName>(i), 32, Qt::black).toImage();
        painter.drawImage(i * 40 + 4, 4, image);
        // The byte array copies the pixels, so the key stays valid after the image is gone. Size
        // and colour are the same for all icons, which leaves the shape to tell them apart.
        const QByteArray bytes(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
        QVERIFY2(!seen.contains(bytes), qPrintable(QStringLiteral("icons %1 and %2 look the same").arg(seen.value(bytes)).arg(i)));
        seen.insert(bytes, i);
    }
    painter.end();
    test::keepGrab(sheet, QStringLiteral("icons"));
}

void IconTest::iconFollowsTheRectItIsGiven()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintIcon(painter, IconName::Shield, QRectF(32, 32, 32, 32), Qt::red);
    painter.end();

    // The whole left half; with the upper right quarter below, this covers everything outside the
    // rect.
    const QImage topLeft = image.copy(0, 0, 32, 64);
    const QImage rightTop = image.copy(32, 0, 32, 32);
    QCOMPARE(countInk(topLeft, Qt::red).inked, 0);
    QCOMPARE(countInk(rightTop, Qt::red).inked, 0);
    QVERIFY(countInk(image.copy(32, 32, 32, 32), Qt::red).inked > 200);
}

void IconTest::badSizesGiveNoPixmap()
{
    // A size or fourth argument of zero and a negative size must all end in a null result that
    // callers can test for.
    QVERIFY(iconPixmap(IconName::Shield, 0, Qt::black).isNull());
    QVERIFY(iconPixmap(IconName::Shield, -8, Qt::black).isNull());
    QVERIFY(iconPixmap(IconName::Shield, 16, Qt::black, 0.0).isNull());
    QVERIFY(icon(IconName::Shield, 0, Qt::black).isNull());
}

QTEST_MAIN(IconTest)
#include "tst_icons.moc"
