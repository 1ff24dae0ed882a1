// The shared picture loader against a loopback HTTP server.

#include "fake_http_server.h"
#include "ui/images/image_loader.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace morva;
using morva::fake::FakeHttpServer;
using morva::fake::HttpRequest;
using morva::fake::HttpResponse;

namespace {

QByteArray pngOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class ImageLoaderTest : public QObject {
    Q_OBJECT

private:
    QMap<QString, HttpResponse> m_routes;
    QMap<QString, int> m_hits;
    std::unique_ptr<FakeHttpServer> m_server;

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->port()).arg(path));
    }

private slots:
    void init()
    {
        m_hits.clear();
        const QList<QPair<QByteArray, QByteArray>> png{{"Content-Type", "image/png"}};
        m_routes = {
            {QStringLiteral("/banner.png"), HttpResponse(200, png, pngOf(QSize(32, 14), Qt::red))},
            {QStringLiteral("/missing.png"), HttpResponse(404, png, pngOf(QSize(2, 2), Qt::red))},
            {QStringLiteral("/text"), HttpResponse(200, {{"Content-Type", "image/png"}}, "not a picture")},
            {QStringLiteral("/huge.png"), HttpResponse(200, png, pngOf(QSize(300, 300), Qt::blue))},
            {QStringLiteral("/big.bin"), HttpResponse(200, png, QByteArray(64 * 1024, 'x'))},
        };
        HttpResponse cut(200, png, pngOf(QSize(64, 64), Qt::green));
        cut.sendOnly = 20;
        m_routes.insert(QStringLiteral("/cut.png"), cut);
        m_server = std::make_unique<FakeHttpServer>([this](const HttpRequest &request) {
            ++m_hits[request.path];
            return m_routes.value(request.path, HttpResponse(404));
        });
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
        QCOMPARE(m_hits.value(QStringLiteral("/banner.png")), 1);
    }

    void failuresGiveANullPicture_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("error status") << QStringLiteral("/missing.png");
        QTest::newRow("not a picture") << QStringLiteral("/text");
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
        options.maxBytes = 16 * 1024;
        options.maxPixels = 200 * 200;
        ImageLoader loader(options);
        const QUrl target = address.startsWith(u'/') ? url(address) : QUrl(address);
        const QImage image = QCoro::waitFor(loader.load(target));
        QVERIFY(image.isNull());
        QVERIFY(!loader.cached(target));
    }

    void repliesAreKeptOnDiskForTheNextRun()
    {
        QTemporaryDir cache;
        m_routes[QStringLiteral("/banner.png")].headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=3600")));
        {
            ImageLoader loader({cache.path()});
            QVERIFY(!QCoro::waitFor(loader.load(url(QStringLiteral("/banner.png")))).isNull());
        }
        ImageLoader nextRun({cache.path()});
        const QImage image = QCoro::waitFor(nextRun.load(url(QStringLiteral("/banner.png"))));
        QCOMPARE(image.size(), QSize(32, 14));
        QCOMPARE(m_hits.value(QStringLiteral("/banner.png")), 1);
    }
};

QTEST_MAIN(ImageLoaderTest)
#include "tst_image_loader.moc"
