// Build-time tool: renders an SVG source to a PNG of a given height; the width
// follows the drawing's aspect ratio. With --square the picture is height ×
// height and the drawing is centred in it (icons of a theme are square).
//
//   morva-svg-render [--square] <input.svg> <output.png> <height in pixels>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cmath>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "morva-svg-render: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Only the raster engine is needed (the drawings hold no text), so the tool
    // runs during the build without a display or a platform plug-in.
    QCoreApplication app(argc, argv);

    QStringList args = app.arguments();
    const bool square = args.size() > 1 && args.at(1) == QLatin1String("--square");
    if (square)
        args.removeAt(1);
    if (args.size() != 4)
        return fail(QStringLiteral("usage: morva-svg-render [--square] <input.svg> <output.png> <height>"));

    bool heightOk = false;
    const int height = args.at(3).toInt(&heightOk);
    if (!heightOk || height <= 0 || height > 4096)
        return fail(QStringLiteral("height must be a whole number from 1 to 4096, not \"%1\"").arg(args.at(3)));

    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid())
        return fail(QStringLiteral("cannot read an SVG drawing from %1").arg(args.at(1)));

    const QRectF viewBox = renderer.viewBoxF();
    if (viewBox.width() <= 0 || viewBox.height() <= 0)
        return fail(QStringLiteral("%1 has an empty viewBox").arg(args.at(1)));

    const int width = std::max(1, int(std::lround(height * viewBox.width() / viewBox.height())));
    QRectF drawing(0, 0, width, height);
    QImage image(square ? height : width, height, QImage::Format_ARGB32_Premultiplied);
    if (square && width > height)
        drawing = QRectF(0, 0, height, height * viewBox.height() / viewBox.width());
    drawing.moveCenter(QRectF(image.rect()).center());
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, drawing);
    }

    if (!image.save(args.at(2), "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(args.at(2)));
    return 0;
}
