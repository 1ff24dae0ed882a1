// The shared picture loader against a loopback HTTP server.

#include "fake_http_server.h"
#include "test_images.h"
#include "ui/images/image_loader.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <sys/stat.h>

using namespace morva;
using morva::fake::FakeHttpServer;
using morva::fake::HttpRequest;
using morva::fake::HttpResponse;
using morva::testing::encodedImage;
using morva::testing::png;

namespace {

// One red pixel; Qt can read GIF but not write it.
const QByteArray kRedPixelGif = QByteArray::fromHex(
    "47494638396101000100800000ff000000000021f90400000000002c00000000010001000002024401003b");

// An SVG picture that draws the file at `path` (a picture, a pipe, any file).
QByteArray svgShowing(const QString &path)
{
    // The two raw strings join into one document with a single %1. The path goes in unescaped, so
    // it must not hold quotes, ampersands or angle brackets.
    return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                          R"(width="8" height="8"><image width="8" height="8" xlink:href="%1"/></svg>)")
        .arg(path)
        .toUtf8();
}

} // namespace

// The local files are made once for the whole run; the routes, the hit counts and the server are
// new before every test and every data row.
class ImageLoaderTest : public QObject {
    Q_OBJECT

private:
    // The server's handler looks a path up here when a request arrives, so a test can add or
    // change a route after init() has run.
    QMap<QString, HttpResponse> m_routes;
    // Requests per path. A count that stays at 1 after two loads shows that the second one did not
    // reach the server.
    QMap<QString, int> m_hits;
    std::unique_ptr<FakeHttpServer> m_server;
    QTemporaryDir m_localFiles;

    // The port is known once the server listens, so this works after init() and not in
    // initTestCase() or in a _data function.
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->port()).arg(path));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_localFiles.isValid());
        QFile red(m_localFiles.filePath("red.png"));
        QVERIFY(red.open(QIODevice::WriteOnly));
        red.write(png(QSize(8, 8), Qt::red));
        red.close();
        // The 0 that mkfifo returns on success is checked here, because without a pipe the fifo
        // case would pass for the wrong reason.
        QCOMPARE(mkfifo(QFile::encodeName(m_localFiles.filePath("fifo")).constData(), 0600), 0);
    }

    void init()
    {
        m_hits.clear();
        const QList<QPair<QByteArray, QByteArray>> pngType{{"Content-Type", "image/png"}};
        // Most routes claim to be PNG whatever their bytes are, and the 404 carries a readable
        // picture. A failure therefore has to come from the status, the bytes or a limit, not from
        // a telling header.
        m_routes = {
            {QStringLiteral("/banner.png"), HttpResponse(200, pngType, png(QSize(32, 14), Qt::red))},
            {QStringLiteral("/missing.png"), HttpResponse(404, pngType, png(QSize(2, 2), Qt::red))},
            {QStringLiteral("/text"), HttpResponse(200, {{"Content-Type", "image/png"}}, "not a picture")},
            {QStringLiteral("/huge.png"), HttpResponse(200, pngType, png(QSize(300, 300), Qt::blue))},
            {QStringLiteral("/big.bin"), HttpResponse(200, pngType, QByteArray(64 * 1024, 'x'))},
            {QStringLiteral("/bitmap.bmp"), HttpResponse(200, pngType, encodedImage(QSize(4, 4), Qt::red, "BMP"))},
            {QStringLiteral("/icon.ico"), HttpResponse(200, pngType, encodedImage(QSize(4, 4), Qt::red, "ICO"))},
            {QStringLiteral("/local-file.svg"),
             HttpResponse(200, {{"Content-Type", "image/svg+xml"}}, svgShowing(m_localFiles.filePath("red.png")))},
            {QStringLiteral("/fifo.svg"),
             HttpResponse(200, {{"Content-Type", "image/svg+xml"}}, svgShowing(m_localFiles.filePath("fifo")))},
        };
        HttpResponse cut(200, pngType, png(QSize(64, 64), Qt::green));
        // The signature and header chunk of a PNG take 33 bytes, so 20 bytes do not even reach the
        // end of the part that holds the size.
        cut.sendOnly = 20;
        m_routes.insert(QStringLiteral("/cut.png"), cut);
        // Counts before it looks up the route, so requests for unknown paths are counted too;
        // those get a bare 404.
        m_server = std::make_unique<FakeHttpServer>([this](const HttpRequest &request) {
            ++m_hits[request.path];
            return m_routes.value(request.path, HttpResponse(404));
        });
        // Port 0 lets the system pick a free port, so parallel runs do not collide.
        QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    }

    void loadsAPictureOnceAndKeepsIt()
    {
        ImageLoader loader({});
        const QImage first = QCoro::waitFor(loader.load(url(QStringLiteral("/banner.png"))));
        QCOMPARE(first.size(), QSize(32, 14));
        QCOMPARE(first.pixelColor(0, 0), QColor(Qt::red));
        const QImage again = QCoro::waitFor(loader.load(url(QStringLiteral("/banner.png"))));
        QCOMPARE(again, first);
        // Equal pictures alone could come from two downloads; the count rules that out.
        QCOMPARE(m_hits.value(QStringLiteral("/banner.png")), 1);
    }

    void rasterFormatsAreReadWhateverTheContentType_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("png") << png(QSize(1, 1), Qt::red);
        QTest::newRow("jpeg") << encodedImage(QSize(1, 1), Qt::red, "JPEG");
        QTest::newRow("gif") << kRedPixelGif;
    }

    void rasterFormatsAreReadWhateverTheContentType()
    {
        QFETCH(QByteArray, bytes);
        // One SVG content type serves for the three formats, so the loader must recognise them by
        // their bytes.
        m_routes.insert(QStringLiteral("/picture"), HttpResponse(200, {{"Content-Type", "image/svg+xml"}}, bytes));
        ImageLoader loader({});
        const QImage image = QCoro::waitFor(loader.load(url(QStringLiteral("/picture"))));
        QCOMPARE(image.size(), QSize(1, 1));
        // JPEG is lossy and may not give back exactly 255, hence a threshold instead of an equal
        // colour.
        QVERIFY(image.pixelColor(0, 0).red() > 240);
    }

    void failuresGiveANullPicture_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("error status") << QStringLiteral("/missing.png");
        QTest::newRow("not a picture") << QStringLiteral("/text");
        // The file this SVG names exists and is a valid red picture, so a null result cannot be
        // blamed on a missing file.
        QTest::newRow("svg drawing a local file") << QStringLiteral("/local-file.svg");
        QTest::newRow("bmp, not on the list") << QStringLiteral("/bitmap.bmp");
        QTest::newRow("ico, not on the list") << QStringLiteral("/icon.ico");
        QTest::newRow("too many pixels") << QStringLiteral("/huge.png");
        QTest::newRow("over the byte limit") << QStringLiteral("/big.bin");
        QTest::newRow("cut off") << QStringLiteral("/cut.png");
        QTest::newRow("not http") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("no host") << QStringLiteral("http:///banner.png");
        QTest::newRow("not an address") << QStringLiteral("::");
    }

    void failuresGiveANullPicture()
    {
        QFETCH(QString, address);
        ImageLoader::Options options;
        // Small limits keep the test data small: 64 KiB of body is over 16 KiB, and 300 x 300 =
        // 90000 pixels is over 200 x 200 = 40000.
        options.maxBytes = 16 * 1024;
        options.maxPixels = 200 * 200;
        ImageLoader loader(options);
        // Rows that start with a slash are paths on the test server; the others are taken as
        // complete addresses.
        const QUrl target = address.startsWith(u'/') ? url(address) : QUrl(address);
        const QImage image = QCoro::waitFor(loader.load(target));
        QVERIFY(image.isNull());
        // A failure must not be remembered as a picture either.
        QVERIFY(!loader.cached(target));
    }

    // The SVG reader would open the pipe and wait for a writer that never
    // comes, freezing the interface thread.
    void svgNamingAPipeIsNotOpened()
    {
        ImageLoader loader({});
        // A reader stuck on the pipe would show as this call not returning, not as a failed check.
        const QImage image = QCoro::waitFor(loader.load(url(QStringLiteral("/fifo.svg"))));
        QVERIFY(image.isNull());
    }

    void repliesAreKeptOnDiskForTheNextRun()
    {
        QTemporaryDir cache;
        // Declares the reply fresh for an hour, so that a later run may use the stored copy
        // without asking the server again.
        m_routes[QStringLiteral("/banner.png")].headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=3600")));
        {
            // The inner scope destroys the first loader before the second one opens the same
            // folder, as when the program ends and starts again.
            ImageLoader loader({cache.path()});
            QVERIFY(!QCoro::waitFor(loader.load(url(QStringLiteral("/banner.png")))).isNull());
        }
        ImageLoader nextRun({cache.path()});
        const QImage image = QCoro::waitFor(nextRun.load(url(QStringLiteral("/banner.png"))));
        QCOMPARE(image.size(), QSize(32, 14));
        // Two loaders, one request: the second picture came from the folder, since the loaders
        // share nothing else.
        QCOMPARE(m_hits.value(QStringLiteral("/banner.png")), 1);
    }
};

QTEST_MAIN(ImageLoaderTest)
#include "tst_image_loader.moc"
