/*
 * Checks the splash artwork by its pixels and by how often it is repainted. The beams and the
 * orbit are drawn into clear images through static paint() calls that depend only on size and
 * progress, so single pixels can be compared with the geometry. The widgets that move by
 * themselves run on a ManualMotion: it is attached first, the test then waits until the ticker
 * runs, and only advance() moves time. The last group reads the embedded PNG files and compares
 * them with Qt's own reader, then feeds the reader broken ones.
 */
#include "manual_motion.h"
#include "splash_test_support.h"

#include "assets/brand_assets.h"
#include "ui/animation/animation_ticker.h"
#include "ui/animation/motion.h"
#include "ui/controls/animated_brand_mark.h"
#include "ui/controls/brand_mark.h"
#include "ui/controls/launch_beams_painter.h"
#include "ui/controls/loading_dots.h"
#include "ui/controls/orbit_painter.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/theme_context.h"

#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace morva;

namespace {

constexpr double kPi = std::numbers::pi;

// Draws on a clear image, so the alpha read back is the painter's own. Painting is done in
// premultiplied format and converted at the end, which lets tests read straight colours.
QImage paintBeams(double progress, QSize size = QSize(400, 400))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    LaunchBeamsPainter::paint(painter, size, progress);
    // The painter has to finish before the image is read.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The default side is that of the animated mark around a crest 100 high.
QImage paintOrbit(double progress, int side = 205)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    OrbitPainter::paint(painter, QSizeF(side, side), progress);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Takes the radius as a share of the side. Since y grows downwards on screen, a growing angle
// turns clockwise: for side 205, share 0.44 and angle π/2 the point is (102.5, 192.7), at the
// bottom.
QPointF orbitPoint(int side, double radiusOfSide, double angle)
{
    const double centre = side / 2.0;
    const double radius = radiusOfSide * side;
    return QPointF(centre + radius * std::cos(angle), centre + radius * std::sin(angle));
}

// The pixel that contains the point, so (102.5, 192.7) gives (102, 192).
QPoint pixelAt(const QPointF &point)
{
    return QPoint(int(std::floor(point.x())), int(std::floor(point.y())));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false passes the event on, so the widget still paints while it is being
        // counted.
        return false;
    }
};

} // namespace

class BrandPaintersTest : public QObject {
    Q_OBJECT

private slots:
    void beamsAtStartShowOnlyTheRails();
    void beamsHeadOpacity_data();
    void beamsHeadOpacity();
    void beamsAtEndPaintNothing();
    void orbitAfterOneTurn();
    void orbitTurnsClockwiseWithBrightLeadingEnd();
    void paintersRepaintOnlyWhenProgressChanges();
    void loadingDotsPulse_data();
    void loadingDotsPulse();
    void brandMarkSizes();
    void animatedBrandMarkLeavesOrbitOutWithReducedMotion();
    void orbitStepsTwoAndAHalfPixelsAtATime();
    void orbitRepaintsOnlyWhatMoved_data();
    void orbitRepaintsOnlyWhatMoved();
    void artworkIsEmbedded();
    void artworkReadsAsQtReadsIt_data();
    void artworkReadsAsQtReadsIt();
    void unreadableArtworkIsEmpty_data();
    void unreadableArtworkIsEmpty();
};

void BrandPaintersTest::beamsAtStartShowOnlyTheRails()
{
    const QImage image = paintBeams(0.0);
    test::keepForReview(image, "beams-0.0");
    // The rails are at most accent alpha 0.06 (15 of 255); a streak would be
    // up to purple alpha 0.85. At 0 every streak lies above the top edge.
    QVERIFY(test::maxAlphaIn(image, image.rect()) <= 16);
    // The rails themselves are there, strongest half way down.
    for (int i = 0; i < 5; ++i) {
        // Five equal columns of 80 px have their middles at 40, 120, 200, 280 and 360. A line
        // centred there covers pixels on both sides, hence the two-pixel wide samples.
        const int x = int((i + 0.5) * 400 / 5);
        QVERIFY2(test::maxAlphaIn(image, QRect(x - 1, 199, 2, 2)) >= 6, qPrintable(QString::number(i)));
        // The rails fade out completely towards the top edge.
        QCOMPARE(test::maxAlphaIn(image, QRect(x - 1, 0, 2, 1)), 0);
    }
}

void BrandPaintersTest::beamsHeadOpacity_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("beam");
    QTest::addColumn<double>("headBottom");
    QTest::addColumn<double>("fade");

    // On a 400 × 400 canvas: head = clamp(1.35 t − 0.09 i) × 480 − 40.
    QTest::newRow("0.3, first beam") << 0.3 << 0 << 154.4 << 1.0;
    QTest::newRow("0.6, first beam") << 0.6 << 0 << 348.8 << 1.0;
    // Worked through: 1.35 × 0.6 − 0.09 × 4 = 0.45, and 0.45 × 480 − 40 = 176.
    QTest::newRow("0.6, last beam") << 0.6 << 4 << 176.0 << 1.0;
    // From 0.6 on, the fades in this table lie on (1 − t) / 0.4: 1 at 0.6, 0.5 at 0.8 and 0.25 at
    // 0.9.
    QTest::newRow("0.8, last beam") << 0.8 << 4 << 305.6 << 0.5;
    QTest::newRow("0.9, last beam") << 0.9 << 4 << 370.4 << 0.25;
}

void BrandPaintersTest::beamsHeadOpacity()
{
    QFETCH(double, progress);
    QFETCH(int, beam);
    QFETCH(double, headBottom);
    QFETCH(double, fade);

    const QImage image = paintBeams(progress);
    test::keepForReview(image, QStringLiteral("beams-%1").arg(progress));
    const int x = int((beam + 0.5) * 400 / 5);
    const int bottom = int(headBottom);

    // Just above the head's end the streak is near purple alpha 0.85.
    const QColor head = image.pixelColor(x, bottom - 2);
    // With a fade of 0.5 this is about 108. The tolerance of some 20 levels allows for the part of
    // the gradient already lost two pixels above the end.
    const double expected = 0.85 * fade * 255.0;
    QVERIFY2(qAbs(head.alpha() - expected) <= 0.08 * 255,
             qPrintable(QStringLiteral("alpha %1, expected about %2").arg(head.alpha()).arg(expected)));
    // Purple has more red and more blue than green, whatever its alpha.
    QVERIFY(head.blue() > head.green() && head.red() > head.green());
    // Its tail, 46 above, has faded to the rail alone; below the head only the rail.
    QVERIFY(test::maxAlphaIn(image, QRect(x - 1, bottom - 50, 3, 3)) <= 20);
    QVERIFY(test::maxAlphaIn(image, QRect(x - 1, bottom + 3, 3, 10)) <= 16);
}

void BrandPaintersTest::beamsAtEndPaintNothing()
{
    // The rails have to be gone as well, not just the streaks.
    QCOMPARE(test::maxAlphaIn(paintBeams(1.0), QRect(0, 0, 400, 400)), 0);
}

void BrandPaintersTest::orbitAfterOneTurn()
{
    const int side = 205;
    const QImage start = paintOrbit(0.0, side);
    const QImage end = paintOrbit(1.0, side);
    test::keepForReview(start, "orbit-0.0");
    // The inner dot makes 1.4 turns backwards in one turn of the orbit and would end 0.4 of a turn
    // away from its start. The pictures can be equal only if progress 1 is drawn as progress 0.
    QCOMPARE(end, start);

    // The inner dot turns the other way, 1.4 times as fast: φ = −1.4 θ + π/4.
    const int dotAlpha = int(0.7 * 255);
    QVERIFY(qAbs(start.pixelColor(pixelAt(orbitPoint(side, 0.68 * 0.44, kPi / 4))).alpha() - dotAlpha) <= 10);
    const QImage half = paintOrbit(0.5, side);
    // Half a turn puts the dot at −1.4π + π/4 = −1.15π, to the left and a little below the centre.
    const QPointF dotAtHalf = orbitPoint(side, 0.68 * 0.44, -1.4 * kPi + kPi / 4);
    QVERIFY(qAbs(half.pixelColor(pixelAt(dotAtHalf)).alpha() - dotAlpha) <= 10);
    // The same spot is clear in the starting picture, so the dot has really moved there.
    QCOMPARE(start.pixelColor(pixelAt(dotAtHalf)).alpha(), 0);
}

void BrandPaintersTest::orbitTurnsClockwiseWithBrightLeadingEnd()
{
    const int side = 205;
    const QImage quarter = paintOrbit(0.25, side);
    test::keepForReview(quarter, "orbit-0.25");

    // θ = π/2: a satellite at the bottom (angles grow clockwise on screen),
    // none at the right where the first one started.
    const QColor satellite = quarter.pixelColor(pixelAt(orbitPoint(side, 0.44, kPi / 2)));
    QVERIFY(satellite.alpha() > 200);
    QVERIFY(qAbs(satellite.red() - accent::lightViolet.red()) <= 12);
    // The ring alone leaves about 0.12 × 255 = 31 here; a satellite would be far above 60.
    QVERIFY(quarter.pixelColor(pixelAt(orbitPoint(side, 0.44, 0.0))).alpha() < 60);

    // The arc runs from θ (clear) to θ + 0.55π (purple alpha 0.85).
    const QColor lead = quarter.pixelColor(pixelAt(orbitPoint(side, 0.44, kPi / 2 + 0.5 * kPi)));
    const QColor tail = quarter.pixelColor(pixelAt(orbitPoint(side, 0.44, kPi / 2 + 0.08 * kPi)));
    QVERIFY2(lead.alpha() > 150, qPrintable(QString::number(lead.alpha())));
    QVERIFY2(tail.alpha() < 60, qPrintable(QString::number(tail.alpha())));
    QVERIFY(qAbs(lead.red() - accent::purple.red()) <= 20);
    // Past the leading end the ring alone (accent alpha 0.12) remains.
    QVERIFY(quarter.pixelColor(pixelAt(orbitPoint(side, 0.44, kPi / 2 + 0.7 * kPi))).alpha() < 40);
}

void BrandPaintersTest::paintersRepaintOnlyWhenProgressChanges()
{
    QWidget window;
    window.resize(220, 220);
    auto *beams = new LaunchBeamsPainter(&window);
    auto *orbit = new OrbitPainter(&window);
    beams->setGeometry(0, 0, 100, 220);
    orbit->setGeometry(110, 0, 100, 100);
    window.show();
    // The first paint of the window must be over before the counters go in, or it would be counted
    // too.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    for (QWidget *painter : {static_cast<QWidget *>(beams), static_cast<QWidget *>(orbit)}) {
        PaintCounter counter;
        painter->installEventFilter(&counter);
        // The two painters share no base class with setProgress(), so the cast picks the right
        // one.
        auto setProgress = [painter](double value) {
            if (auto *b = qobject_cast<LaunchBeamsPainter *>(painter))
                b->setProgress(value);
            else
                qobject_cast<OrbitPainter *>(painter)->setProgress(value);
        };

        setProgress(0.3);
        QTRY_COMPARE(counter.count, 1);
        setProgress(0.3);
        // Gives a repaint that was wrongly requested the chance to arrive before the count is
        // compared.
        QCoreApplication::processEvents();
        QCOMPARE(counter.count, 1);
        setProgress(0.31);
        QTRY_COMPARE(counter.count, 2);
        painter->removeEventFilter(&counter);
    }
}

void BrandPaintersTest::loadingDotsPulse_data()
{
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<QList<double>>("alphas");

    // alpha = 0.25 + 0.75 (0.5 − 0.5 cos 2π frac(v + 0.18 i)), v = elapsed / 1200.
    QTest::newRow("v 0") << 0 << QList<double>{0.25, 0.465333, 0.864034};
    // For the first dot, v = 0.25 makes the cosine 0, so alpha = 0.25 + 0.75 × 0.5 = 0.625.
    QTest::newRow("v 0.25") << 300 << QList<double>{0.625, 0.964310, 0.913942};
    QTest::newRow("v 0.5") << 600 << QList<double>{1.0, 0.784667, 0.385966};
    // 1800 / 1200 = 1.5, whose fraction is 0.5, so the dots look as they do in the row above.
    QTest::newRow("one period later") << 1800 << QList<double>{1.0, 0.784667, 0.385966};
}

void BrandPaintersTest::loadingDotsPulse()
{
    QFETCH(int, elapsedMs);
    QFETCH(QList<double>, alphas);

    testing::ManualMotion clock;
    LoadingDots dots(nullptr);
    clock.over(&dots);
    QCOMPARE(dots.size(), QSize(42, 6));
    dots.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dots));
    // The dots have to be running before time is moved, or the elapsed time would not count.
    QTRY_VERIFY(clock.ticker.isTicking());
    clock.advance(elapsedMs);

    // The opacity multiplies the pulse: a dot at 0.25 drawn at 0.5 has an alpha of about 32.
    for (double opacity : {1.0, 0.5}) {
        dots.setOpacity(opacity);
        const QImage image = test::renderWidget(dots);
        for (int i = 0; i < 3; ++i) {
            // Each dot sits in the middle of a 14 px slot, so the centres are at x = 7, 21 and 35,
            // half way down the 6 px height.
            const QColor centre = image.pixelColor(i * 14 + 7, 3);
            const double expected = alphas.at(i) * opacity * 255.0;
            QVERIFY2(qAbs(centre.alpha() - expected) <= 3,
                     qPrintable(QStringLiteral("dot %1: alpha %2, expected %3").arg(i).arg(centre.alpha()).arg(expected)));
            QVERIFY(qAbs(centre.blue() - accent::violet.blue()) <= 3);
        }
        // The 4 px between the dots stay clear.
        QCOMPARE(image.pixelColor(12, 3).alpha(), 0);
    }
}

void BrandPaintersTest::brandMarkSizes()
{
    testing::ManualMotion clock;
    // The number is the crest's height. It gives a brand mark of 155 and, with room for the orbit,
    // a square of 205.
    AnimatedBrandMark animated(100, nullptr);
    clock.over(&animated);
    QCOMPARE(animated.size(), QSize(205, 205));
    QCOMPARE(animated.accessibleName(), QStringLiteral("MorvaVPN"));

    BrandMark *mark = animated.brandMark();
    QCOMPARE(mark->size(), QSize(155, 155));
    QCOMPARE(mark->geometry().center(), animated.rect().center());
    QCOMPARE(mark->crestRect().height(), 100.0);
    // Compared as QRectF because the centre of 155 px is 77.5, which a QRect would round to 77.
    QCOMPARE(mark->crestRect().center(), QRectF(mark->rect()).center());
    QCOMPARE(mark->accessibleName(), QStringLiteral("MorvaVPN"));

    const QImage image = test::renderWidget(*mark);
    test::keepForReview(test::renderWidget(*mark, QColor(0x0A, 0x0D, 0x14)), "brand-mark-dark");
    test::keepForReview(test::renderWidget(*mark, QColor(0xF6, 0xF7, 0xFB)), "brand-mark-light");
    // The glow: accent alpha 0.18 around the crest, nothing at the corners.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    // In the middle column, above the crest: the crest starts at (155 − 100) / 2 = 27.5, so row 20
    // shows only the glow.
    const QColor glow = image.pixelColor(77, 20);
    QVERIFY2(glow.alpha() > 10 && glow.alpha() < 0.18 * 255, qPrintable(QString::number(glow.alpha())));
    // The crest fills its rectangle (its shape may leave a thin margin) and
    // nothing opaque lies outside it.
    int top = -1, bottom = -1;
    // Finds the first and last fully opaque pixel of the middle column. The glow never counts,
    // because its alpha stays far below 255.
    for (int y = 0; y < image.height(); ++y) {
        if (qAlpha(image.pixel(77, y)) == 255) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    QVERIFY(top >= int(mark->crestRect().top()) && bottom <= int(mark->crestRect().bottom()));
    // At least 90 of the crest's 100 rows must be opaque.
    QVERIFY2(bottom - top + 1 >= 90, qPrintable(QString::number(bottom - top + 1)));
}

void BrandPaintersTest::animatedBrandMarkLeavesOrbitOutWithReducedMotion()
{
    testing::ManualMotion clock;
    QWidget host;
    clock.over(&host);
    host.resize(300, 300);
    AnimatedBrandMark *mark = new AnimatedBrandMark(100, &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QVERIFY(mark->orbit() != nullptr);
    QTRY_VERIFY(clock.ticker.isTicking());
    // A quarter of the 16 s turn.
    clock.advance(4000);
    // A quarter turn, in whole steps of the turn.
    const int steps = OrbitPainter::stepsPerTurn(mark->width(), mark->devicePixelRatioF());
    // Progress is rounded down to a whole step. With 227 steps, 0.25 × 227 = 56.75, so 56 / 227,
    // about 0.2467, is shown.
    QCOMPARE(mark->orbitProgress(), std::floor(0.25 * steps) / steps);
    QCOMPARE(mark->orbit()->progress(), mark->orbitProgress());

    // The orbit goes away at once, and with nothing left to move the ticker stops.
    clock.setReduced(true);
    QVERIFY(mark->orbit() == nullptr);
    QVERIFY(!clock.ticker.isTicking());
    const QImage plain = test::renderWidget(*mark);
    // Nothing is drawn outside the brand mark's own square.
    QCOMPARE(test::maxAlphaIn(plain, QRect(0, 0, 205, 25)), 0);

    clock.setReduced(false);
    QVERIFY(clock.ticker.isTicking());
    // The orbit comes back with the turn's next step.
    clock.advance(clock.ticker.plannedWaitMs());
    QVERIFY(mark->orbit() != nullptr);
    // The ring's top is at 102.5 − 90.2 = 12.3, inside the strip that was empty before.
    QVERIFY(test::maxAlphaIn(test::renderWidget(*mark), QRect(0, 0, 205, 25)) > 0);
}

void BrandPaintersTest::orbitStepsTwoAndAHalfPixelsAtATime()
{
    testing::ManualMotion clock;
    QWidget host;
    clock.over(&host);
    host.resize(300, 300);
    AnimatedBrandMark *mark = new AnimatedBrandMark(100, &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_VERIFY(clock.ticker.isTicking());

    // The satellites ride a ring of radius 0.44 × 205: 566.7 px a turn, a turn
    // every 16 s; in steps of 2.5 pixels, 227 frames a turn.
    const double ring = 2 * std::numbers::pi * 0.44 * 205 * mark->devicePixelRatioF();
    // 566.7 / 2.5 = 226.7 at a pixel ratio of 1. Rounding up to 227 keeps each step at or below
    // 2.5 pixels.
    const int steps = int(std::ceil(ring / 2.5));
    int frames = 0;
    double shown = mark->orbit()->progress();
    while (clock.now < 16000) {
        // The ticker sleeps until the next step is due, and no longer.
        clock.advance(clock.ticker.plannedWaitMs());
        const double now = mark->orbit()->progress();
        // A wake-up without a new step would be wasted work; it is allowed only once the whole
        // turn is over.
        QVERIFY2(now != shown || clock.now >= 16000, qPrintable(QStringLiteral("no step at %1 ms").arg(clock.now)));
        if (now == shown)
            continue;
        ++frames;
        // Past the end of a turn the progress falls back to 0, so a whole turn is added before
        // subtracting: from 226 / 227 to 0 is one step and not 226 backwards.
        const double travel = (now > shown ? now - shown : now + 1.0 - shown) * ring;
        QVERIFY2(travel <= 2.5 + 1e-9, qPrintable(QString::number(travel)));
        shown = now;
    }
    // One frame of leeway, since the last wake-up may fall on either side of the turn's end.
    QVERIFY2(qAbs(frames - steps) <= 1, qPrintable(QStringLiteral("%1 frames, expected %2").arg(frames).arg(steps)));
}

void BrandPaintersTest::orbitRepaintsOnlyWhatMoved_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");

    QTest::newRow("one step") << 0.1 << 0.1 + 1.0 / 227;
    // About 2.3 steps at 227 a turn, as when some frames were missed.
    QTest::newRow("a few steps") << 0.37 << 0.38;
    QTest::newRow("over the end of a turn") << 1.0 - 1.0 / 227 << 0.0;
    // Half a turn at once. The picture must still be right, but the limit on the repainted area is
    // not applied to this row.
    QTest::newRow("a jump") << 0.2 << 0.7;
}

// A frame repaints only movingRegion(); the picture it leaves must be the
// picture drawn whole.
void BrandPaintersTest::orbitRepaintsOnlyWhatMoved()
{
    QFETCH(double, from);
    QFETCH(double, to);

    // An odd and an even side put the centre on half a pixel and on a whole one, which rounds the
    // region's edges differently.
    for (const int side : {205, 242}) {
        const QSizeF size(side, side);
        const auto drawn = [&](double progress, const QRegion &clip) {
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            // An empty region stands for no clipping here; handed to the painter it would clip
            // everything away.
            if (!clip.isEmpty())
                painter.setClipRegion(clip);
            OrbitPainter::paint(painter, size, progress);
            return image;
        };
        QImage patched = drawn(from, {});
        // Has to cover where things were as well as where they are now, or traces of the old frame
        // would remain.
        const QRegion dirty = OrbitPainter::movingRegion(size, from, to);
        {
            QPainter painter(&patched);
            // Source mode replaces pixels, clear ones included. The default mode would blend the
            // new frame over the old one and leave the old arc showing through.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setClipRegion(dirty);
            painter.drawImage(0, 0, drawn(to, dirty));
        }
        // Compared exactly: clipping must not change even the smoothed edge pixels.
        QCOMPARE(patched, drawn(to, {}));
        // and it is a small part of the square.
        qint64 area = 0;
        // The rectangles of a QRegion do not overlap, so their areas can simply be added.
        for (const QRect &rect : dirty)
            area += qint64(rect.width()) * rect.height();
        if (QTest::currentDataTag() != QByteArray("a jump"))
            QVERIFY2(area < side * side / 4, qPrintable(QString::number(area)));
    }
}

void BrandPaintersTest::artworkIsEmbedded()
{
    QVERIFY(assets::artworkAvailable());

    // Each at least twice the size it is shown at.
    const QImage crest(assets::kCrest);
    const QImage logo(assets::kLogoFull);
    const QImage tray(assets::kTrayIcon);
    const QImage trayConnected(assets::kTrayIconConnected);
    // 156 is the splash screen's crest height and 32 the logo's height in the top bar, as in the
    // sizes read further down.
    QVERIFY(crest.height() >= 2 * 156);
    QVERIFY(logo.height() >= 2 * 32);
    QVERIFY(logo.width() > 3 * logo.height());
    QVERIFY(tray.height() >= 44 && trayConnected.height() >= 44);

    // The crest is violet; the logo's letters are dark on the white top bar.
    const QColor crestBody = crest.pixelColor(crest.width() / 5, crest.height() / 2);
    QVERIFY(crestBody.alpha() == 255 && crestBody.blue() > crestBody.green() + 80);
    bool darkLetters = false;
    // One opaque, nearly black pixel in the right half is enough; both loops stop as soon as it is
    // found.
    for (int x = logo.width() / 2; x < logo.width() && !darkLetters; ++x) {
        for (int y = 0; y < logo.height() && !darkLetters; ++y) {
            const QColor c = logo.pixelColor(x, y);
            darkLetters = c.alpha() == 255 && c.red() < 0x20 && c.green() < 0x20 && c.blue() < 0x30;
        }
    }
    QVERIFY(darkLetters);

    // The tray icon is a mask: black, only its alpha varies. The connected one has colour.
    int opaque = 0, coloured = 0;
    for (int y = 0; y < tray.height(); ++y) {
        for (int x = 0; x < tray.width(); ++x) {
            const QColor c = tray.pixelColor(x, y);
            // The colour of a fully clear pixel is never seen, so only pixels with some alpha have
            // to be black.
            if (c.alpha() > 0)
                QVERIFY(c.red() == 0 && c.green() == 0 && c.blue() == 0);
            opaque += c.alpha() == 255;
            // Read at the same coordinates as the mask, so the two icons are taken to have the
            // same size.
            const QColor d = trayConnected.pixelColor(x, y);
            coloured += d.alpha() == 255 && d.blue() > d.green() + 80;
        }
    }
    QVERIFY(opaque > 100);
    QVERIFY(coloured > 100);
}

void BrandPaintersTest::artworkReadsAsQtReadsIt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("pixels");
    // A default QSize is invalid and asks for the picture at its own size.
    QTest::newRow("crest") << assets::kCrest << QSize();
    QTest::newRow("crest, splash size") << assets::kCrest << QSize(137, 156);
    QTest::newRow("window icon") << assets::kWindowIcon << QSize();
    QTest::newRow("logo, top bar size") << assets::kLogoFull << QSize(146, 32);
    QTest::newRow("tray icon") << assets::kTrayIcon << QSize();
    QTest::newRow("tray icon, connected, 22") << assets::kTrayIconConnected << QSize(22, 22);
}

// The pixels of Qt's own PNG reader, channel for channel, scaled the way
// QImage scales (through premultiplied colour). Qt's reader would scale the
// straight colours itself and darken the half-transparent edges.
void BrandPaintersTest::artworkReadsAsQtReadsIt()
{
    QFETCH(QString, path);
    QFETCH(QSize, pixels);
    QImage expected = QImageReader(path, "png").read();
    QVERIFY(!expected.isNull());
    if (pixels.isValid())
        expected = expected.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Smooth scaling may leave the image premultiplied; the comparison needs the format that
    // readArtwork() returns.
    expected = expected.convertToFormat(QImage::Format_ARGB32);

    const QImage image = assets::readArtwork(path, pixels);
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(image.size(), expected.size());
    // The size of the file itself, not affected by the size asked for in `pixels`.
    QCOMPARE(assets::artworkSize(path), QImageReader(path, "png").size());
    // No tolerance: format, size and each pixel must match.
    QVERIFY(image == expected);
}

void BrandPaintersTest::unreadableArtworkIsEmpty_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("sizeKnown");
    QFile crest(assets::kCrest);
    QVERIFY(crest.open(QIODevice::ReadOnly));
    const QByteArray png = crest.readAll();
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("not a picture") << QByteArrayLiteral("{\"plan\": \"pro\"}") << false;
    // The first 8 bytes are the PNG signature. The size comes only in the header after it, so it
    // is unknown here.
    QTest::newRow("signature only") << png.left(8) << false;
    // The header is whole, so the size is known; the pixels are not.
    QTest::newRow("cut in the pixels") << png.left(png.size() / 2) << true;
}

// A missing or broken file gives an empty picture, never a crash.
void BrandPaintersTest::unreadableArtworkIsEmpty()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, sizeKnown);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("artwork.png"));
    // The "missing" row has no bytes and creates no file at all, so the path leads nowhere.
    if (!bytes.isEmpty()) {
        // The file closes at the end of this block, so its bytes are on disk before the reader
        // opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QVERIFY(assets::readArtwork(path).isNull());
    // The scaled read is checked too, because it must not turn a failed picture into a blank one
    // of the size asked for.
    QVERIFY(assets::readArtwork(path, QSize(20, 20)).isNull());
    QCOMPARE(!assets::artworkSize(path).isEmpty(), sizeKnown);
}

QTEST_MAIN(BrandPaintersTest)
#include "tst_brand_painters.moc"
