// The home screen while the demo tunnel is up and the connect button breathes,
// in a window titled "MorvaVPN" for bench_ui --home to measure from outside.
// The holders are the gallery's in-memory ones; nothing reaches the network.
//
// With MORVA_PAINT_REPORT naming a file, the program also counts what it
// repaints: every paint event of every widget (its region in the window's
// coordinates) and every frame (one flush of the window's backing store),
// over two spans after the window is first exposed, [3 s, 13 s] (shown; the
// driver unmaps the window at about 13.2 s) and [14.5 s, 24.5 s] (hidden),
// and writes one line per span:
//   <span> frames <n> paints <n> area_px <sum of paint regions> union_mean_px
//   <mean area of a frame's repainted region> union_max_px <largest>
//   window_px <window area> ticking <1 when the animation timer runs at the
//   span's end, else 0> widgets <class:count,...>
#include "providers/vpn_provider.h"
#include "ui/animation/animation_ticker.h"
#include "ui/animation/motion.h"
#include "ui/app/morva_vpn_app.h"
#include "ui/app/router.h"
#include "ui/gallery/scripted_root.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QPaintEvent>
#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <qcoro/qcorotask.h>

#include <optional>

namespace {

qint64 areaOf(const QRegion &region)
{
    qint64 area = 0;
    for (const QRect &rect : region)
        area += qint64(rect.width()) * rect.height();
    return area;
}

class PaintCounter : public QObject {
public:
    struct Span {
        QString name;
        qint64 frames = 0;
        qint64 paints = 0;
        qint64 areaPx = 0;
        qint64 unionSumPx = 0;
        qint64 unionMaxPx = 0;
        QMap<QString, int> widgets;
    };

    explicit PaintCounter(QWidget *window) : m_window(window) { }

    void begin(const QString &name)
    {
        m_span.emplace();
        m_span->name = name;
        m_frame = QRegion();
    }

    // Closes the span and returns its line.
    QString end()
    {
        closeFrame();
        if (!m_span)
            return {};
        const Span &span = *m_span;
        QStringList widgets;
        for (auto it = span.widgets.cbegin(); it != span.widgets.cend(); ++it)
            widgets << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
        const qint64 mean = span.frames > 0 ? span.unionSumPx / span.frames : 0;
        const QString line = QStringLiteral("%1 frames %2 paints %3 area_px %4 union_mean_px %5 union_max_px %6 "
                                            "window_px %7 ticking %9 widgets %8\n")
                                 .arg(span.name)
                                 .arg(span.frames)
                                 .arg(span.paints)
                                 .arg(span.areaPx)
                                 .arg(mean)
                                 .arg(span.unionMaxPx)
                                 .arg(qint64(m_window->width()) * m_window->height())
                                 .arg(widgets.isEmpty() ? QStringLiteral("-") : widgets.join(u','))
                                 .arg(morva::motion(m_window).ticker().isTicking() ? 1 : 0);
        m_span.reset();
        return line;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_span)
            return false;
        // A frame begins when the window's backing store is brought up to date.
        if (event->type() == QEvent::UpdateRequest && (watched == m_window || watched == m_window->windowHandle()))
            closeFrame();
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() != m_window)
            return false;
        const QRegion region
            = static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(m_window, QPoint(0, 0)));
        ++m_span->paints;
        m_span->areaPx += areaOf(region);
        ++m_span->widgets[QString::fromLatin1(widget->metaObject()->className())];
        m_frame += region;
        return false;
    }

private:
    void closeFrame()
    {
        if (!m_span || m_frame.isEmpty())
            return;
        const qint64 area = areaOf(m_frame);
        ++m_span->frames;
        m_span->unionSumPx += area;
        m_span->unionMaxPx = std::max(m_span->unionMaxPx, area);
        m_frame = QRegion();
    }

    QWidget *m_window;
    std::optional<Span> m_span;
    QRegion m_frame;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morvavpn-home-bench"));

    morva::ScriptedRoot root;
    morva::RootOptions options;
    options.redirect = [](const QString &path) { return path; };
    morva::MorvaVPNApp window(root.scope, std::move(options));
    window.setWindowTitle(QStringLiteral("MorvaVPN"));
    window.setFixedSize(460, 860);

    morva::VpnProvider &vpn = root.scope.get<morva::VpnProvider>();
    vpn.setDemoMode(true);
    window.router().go(QStringLiteral("/home"));
    window.show();
    // The demo tunnel comes up after its 2 s and then counts traffic each second.
    QCoro::connect(vpn.connect(), &application, [](bool) {});

    PaintCounter counter(&window);
    application.installEventFilter(&counter);
    const QString reportPath = qEnvironmentVariable("MORVA_PAINT_REPORT");
    if (!reportPath.isEmpty()) {
        auto report = std::make_shared<QString>();
        const auto write = [reportPath, report] {
            QFile file(reportPath);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(report->toUtf8());
        };
        QTimer::singleShot(3000, &window, [&counter] { counter.begin(QStringLiteral("shown")); });
        QTimer::singleShot(13000, &window, [&counter, report, write] {
            *report += counter.end();
            write();
        });
        QTimer::singleShot(14500, &window, [&counter] { counter.begin(QStringLiteral("hidden")); });
        QTimer::singleShot(24500, &window, [&counter, report, write] {
            *report += counter.end();
            write();
        });
    }
    return QApplication::exec();
}
