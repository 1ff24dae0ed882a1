#include "ui/controls/app_alert.h"

#include "ui/animation/animation.h"
#include "ui/animation/interval.h"
#include "ui/controls/alert_card.h"
#include "ui/controls/dismiss_area.h"
#include "ui/theme/theme_context.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <coroutine>
#include <utility>

namespace morva {

// Draws the card at the transition's opacity, scaled about its centre.
class FadeGrowEffect final : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    void setProgress(double eased)
    {
        if (qFuzzyCompare(eased, m_progress))
            return;
        m_progress = eased;
        update();
    }

protected:
    void draw(QPainter *painter) override
    {
        if (m_progress >= 1.0) {
            drawSource(painter);
            return;
        }
        if (m_progress <= 0.0)
            return;
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
        const double scale = AlertOverlay::kStartScale + (1.0 - AlertOverlay::kStartScale) * m_progress;

        painter->save();
        painter->setOpacity(painter->opacity() * m_progress);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(centre);
        painter->scale(scale, scale);
        painter->translate(-centre);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    double m_progress = 1.0;
};

AlertOverlay::AlertOverlay(QWidget *window, const QString &title, const QString &message,
                           const QString &buttonLabel, std::function<void()> onClosed,
                           AnimationTicker *ticker)
    : QWidget(window), m_window(window), m_previousFocus(QApplication::focusWidget()),
      m_ticker(ticker), m_onClosed(std::move(onClosed)), m_instant(animationsDisabled(window))
{
    setAttribute(Qt::WA_NoSystemBackground);

    m_dismissArea = new DismissArea(this);
    connect(m_dismissArea, &QAbstractButton::clicked, this, &AlertOverlay::dismiss);

    m_card = new AlertCard(title, message, buttonLabel, this);
    connect(m_card->button(), &QAbstractButton::clicked, this, &AlertOverlay::dismiss);
    m_effect = new FadeGrowEffect(m_card);
    m_card->setGraphicsEffect(m_effect);

    window->installEventFilter(this);
    setGeometry(window->rect());
    raise();
    setPosition(m_instant ? 1.0 : 0.0);
    show();
    m_card->button()->setFocus(Qt::OtherFocusReason);

    QAccessibleEvent opened(m_card, QAccessible::Alert);
    QAccessible::updateAccessibility(&opened);

    if (!m_instant)
        runTransition(0.0, 1.0);
}

AlertOverlay::~AlertOverlay()
{
    reportClosed();
}

void AlertOverlay::dismiss()
{
    if (m_closing)
        return;
    m_closing = true;
    // Nothing to watch behind a hidden window, and nothing to wait for when motion is off.
    if (m_instant || !isVisible() || m_position <= 0.0) {
        finishClosing();
        return;
    }
    runTransition(m_position, 0.0);
}

// Moves the position from `from` to `to` at the full transition's speed, so
// closing a half-open alert takes half the time.
void AlertOverlay::runTransition(double from, double to)
{
    delete m_transition;
    const auto duration = std::chrono::milliseconds(
        std::lround(std::abs(to - from) * double(kTransitionDuration.count())));
    m_transition = new Animation(duration, Animation::Repeat::Once, this, m_ticker);
    connect(m_transition, &Animation::valueChanged, this,
            [this, from, to](double value) { setPosition(from + (to - from) * value); });
    connect(m_transition, &Animation::finished, this, [this] {
        if (m_closing)
            finishClosing();
    });
    m_transition->start();
}

void AlertOverlay::setPosition(double position)
{
    static const QEasingCurve curve = curves::easeOutCubic();
    m_position = position;
    const double eased = curve.valueForProgress(position);
    m_effect->setProgress(eased);
    m_dismissArea->setDim(kDimOpacity * eased);
}

void AlertOverlay::placeCard()
{
    const int cardWidth = qMax(0, qMin(AlertCard::kMaxWidth, width() - 2 * kHorizontalMargin));
    const int cardHeight = m_card->heightForWidth(cardWidth);
    m_card->setGeometry((width() - cardWidth) / 2, qMax(0, (height() - cardHeight) / 2), cardWidth,
                        cardHeight);
}

void AlertOverlay::finishClosing()
{
    hide();
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    reportClosed();
    deleteLater();
}

void AlertOverlay::reportClosed()
{
    if (!m_onClosed)
        return;
    // Cleared first: the callback may lead back here through the window's teardown.
    const std::function<void()> onClosed = std::exchange(m_onClosed, {});
    onClosed();
    emit closed();
}

bool AlertOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Resize)
            setGeometry(m_window->rect());
        else if (event->type() == QEvent::ChildAdded)
            // Something placed on the window later must not cover the alert.
            QTimer::singleShot(0, this, [this] { raise(); });
    }
    return QWidget::eventFilter(watched, event);
}

void AlertOverlay::resizeEvent(QResizeEvent *)
{
    m_dismissArea->setGeometry(rect());
    placeCard();
}

void AlertOverlay::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        dismiss();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_closing)
            m_card->button()->click();
        break;
    default:
        break;
    }
    // Nothing typed while the alert is up reaches the window behind it.
    event->accept();
}

void AlertOverlay::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

// The button is the alert's only stop for the keyboard: Tab stays on it.
bool AlertOverlay::focusNextPrevChild(bool next)
{
    m_card->button()->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

AlertOverlay *openAppAlert(QWidget *parent, const QString &title, const QString &message,
                           const QString &buttonLabel, std::function<void()> onClosed)
{
    if (parent == nullptr)
        return nullptr;
    return new AlertOverlay(overlayHost(parent), title, message, buttonLabel, std::move(onClosed));
}

namespace {

class AlertClosed {
public:
    AlertClosed(QWidget *parent, QString title, QString message, QString buttonLabel)
        : m_parent(parent), m_title(std::move(title)), m_message(std::move(message)),
          m_buttonLabel(std::move(buttonLabel))
    {
    }

    bool await_ready() const noexcept { return m_parent.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        // Resumed from the event loop, never from inside the overlay's own
        // teardown or a click handler.
        openAppAlert(m_parent, m_title, m_message, m_buttonLabel,
                     [waiting] { QTimer::singleShot(0, [waiting] { waiting.resume(); }); });
    }

    void await_resume() const noexcept {}

private:
    QPointer<QWidget> m_parent;
    QString m_title;
    QString m_message;
    QString m_buttonLabel;
};

} // namespace

QCoro::Task<void> showAppAlert(QWidget *parent, QString title, QString message, QString buttonLabel)
{
    co_await AlertClosed(parent, std::move(title), std::move(message), std::move(buttonLabel));
}

} // namespace morva
