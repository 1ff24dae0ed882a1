/*
 * Lays a dimmed barrier and centred content over a host widget and reports one answer when it goes
 * away. open and close drive a single position from 0 to 1, from which setPosition derives the
 * dimming and the content's fade and growth. Each way out, by button, key, barrier or destruction,
 * ends in report, which emits once. ask wraps this for coroutines: it opens the overlay and
 * suspends until the answer arrives.
 */
#include "ui/controls/modal_overlay.h"

#include "ui/animation/animation.h"
#include "ui/animation/interval.h"
#include "ui/controls/dismiss_area.h"
#include "ui/theme/theme_context.h"

#include <QAbstractButton>
#include <QApplication>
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

// Draws the content at the transition's opacity, scaled about its centre.
class FadeGrowEffect final : public QGraphicsEffect {
public:
    FadeGrowEffect(double startScale, QObject *parent) : QGraphicsEffect(parent), m_startScale(startScale) { }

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
        // At rest the source is drawn directly, without the scaling through a pixmap.
        if (m_progress >= 1.0) {
            drawSource(painter);
            return;
        }
        if (m_progress <= 0.0)
            return;
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
        // With a start scale of 0.9, progress 0.5 gives 0.95.
        const double scale = m_startScale + (1.0 - m_startScale) * m_progress;

        painter->save();
        painter->setOpacity(painter->opacity() * m_progress);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Moving the centre to the origin and back around the scaling keeps it in place while the
        // content grows.
        painter->translate(centre);
        painter->scale(scale, scale);
        painter->translate(-centre);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    double m_startScale;
    double m_progress = 1.0;
};

ModalOverlay::ModalOverlay(QWidget *parent, const Look &look)
    : QWidget(overlayHost(parent))
    , m_look(look)
    , m_host(parentWidget())
    , m_instant(look.transition.count() <= 0)
{
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    m_barrier = new DismissArea(this);
    connect(m_barrier, &QAbstractButton::clicked, this, [this] { close(std::nullopt); });
    m_host->installEventFilter(this);
    setGeometry(m_host->rect());
}

ModalOverlay::~ModalOverlay()
{
    // An overlay destroyed before it has answered, for instance together with its host, still
    // emits, so a coroutine waiting in ask is resumed.
    report();
}

void ModalOverlay::setContent(QWidget *content)
{
    Q_ASSERT(m_content == nullptr);
    m_content = content;
    content->setParent(this);
    if (!m_instant) {
        // Without a transition there is no effect, and setPosition then moves the dimming alone.
        m_effect = new FadeGrowEffect(m_look.startScale, content);
        content->setGraphicsEffect(m_effect);
    }
    placeContent();
}

void ModalOverlay::addAnswer(QAbstractButton *button, int answer)
{
    // The order of the calls counts: the first button gets the focus on opening, and Tab follows
    // the list.
    m_answerButtons.append(button);
    connect(button, &QAbstractButton::clicked, this, [this, answer] { close(answer); });
}

void ModalOverlay::open()
{
    if (m_opened)
        return;
    m_opened = true;
    // Remembered before the focus moves to an answer button; finishClosing gives it back.
    m_previousFocus = QApplication::focusWidget();
    raise();
    // Set before show, so an animated overlay does not appear at full strength in its first frame.
    setPosition(m_instant ? 1.0 : 0.0);
    show();
    if (!m_answerButtons.isEmpty())
        m_answerButtons.first()->setFocus(Qt::OtherFocusReason);

    QAccessibleEvent opened(m_content != nullptr ? m_content : static_cast<QWidget *>(this), m_look.openedEvent);
    QAccessible::updateAccessibility(&opened);

    if (!m_instant)
        runTransition(0.0, 1.0);
}

void ModalOverlay::close(Answer answer)
{
    // The first answer stands: a second click or Escape during the closing motion does not replace
    // it.
    if (m_closing || m_answered)
        return;
    m_closing = true;
    m_answer = answer;
    // Nothing to watch behind a hidden window, and nothing to wait for without motion.
    if (m_instant || !isVisible() || m_position <= 0.0) {
        finishClosing();
        return;
    }
    runTransition(m_position, 0.0);
}

// Moves the position from `from` to `to` at the full transition's speed, so
// closing a half-open overlay takes half the time.
void ModalOverlay::runTransition(double from, double to)
{
    // Removes a motion still under way, so that two animations do not both set the position.
    delete m_transition;
    const auto duration
        = std::chrono::milliseconds(std::lround(std::abs(to - from) * double(m_look.transition.count())));
    m_transition = new Animation(duration, Animation::Repeat::Once, this);
    connect(m_transition, &Animation::valueChanged, this,
            [this, from, to](double value) { setPosition(from + (to - from) * value); });
    connect(m_transition, &Animation::finished, this, [this] {
        // The opening motion ends here too and needs nothing further.
        if (m_closing)
            finishClosing();
    });
    m_transition->start();
}

void ModalOverlay::setPosition(double position)
{
    static const QEasingCurve curve = curves::easeOutCubic();
    m_position = position;
    // m_position stays linear and only the result is eased, so a closing that interrupts the
    // opening continues from the same point of the curve.
    const double eased = curve.valueForProgress(position);
    if (m_effect != nullptr)
        m_effect->setProgress(eased);
    m_barrier->setDim(m_look.dimOpacity * eased);
}

void ModalOverlay::placeContent()
{
    if (m_content == nullptr)
        return;
    // A limit of 400 and a margin of 16 give 328 px in an overlay 360 wide. The outer qMax avoids
    // a negative width in a very narrow one.
    const int width = qMax(0, qMin(m_look.maxContentWidth, this->width() - 2 * m_look.horizontalMargin));
    const int height
        = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    // Content taller than the overlay starts at the top edge instead of above it.
    m_content->setGeometry((this->width() - width) / 2, qMax(0, (this->height() - height) / 2), width, height);
}

void ModalOverlay::finishClosing()
{
    hide();
    // Comes before report, so a receiver that moves the focus has the last word.
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    report();
    // Deferred, because this can run inside a signal from a child, such as a button's click or the
    // animation's end.
    deleteLater();
}

void ModalOverlay::report()
{
    if (m_answered)
        return;
    // Set first: a receiver may lead back here through the window's teardown.
    m_answered = true;
    emit answered(m_answer);
}

bool ModalOverlay::event(QEvent *event)
{
    // The content asks again for its size after a change of language or text.
    if (event->type() == QEvent::LayoutRequest)
        placeContent();
    return QWidget::event(event);
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host) {
        if (event->type() == QEvent::Resize)
            setGeometry(m_host->rect());
        else if (event->type() == QEvent::ChildAdded && m_opened)
            // Something placed on the window later must not cover the overlay.
            QTimer::singleShot(0, this, [this] { raise(); });
    }
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::resizeEvent(QResizeEvent *)
{
    m_barrier->setGeometry(rect());
    placeContent();
}

void ModalOverlay::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: close(std::nullopt); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ignored while closing. The click takes the button's normal path, so its connected answer
        // is used.
        if (!m_closing && m_enterButton)
            m_enterButton->click();
        break;
    default: break;
    }
    // Nothing typed while the overlay is up reaches the window behind it.
    event->accept();
}

void ModalOverlay::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event would pass on to the host behind the overlay.
    event->accept();
}

// Tab goes round the answering buttons only.
bool ModalOverlay::focusNextPrevChild(bool next)
{
    if (m_answerButtons.isEmpty())
        return true;
    const qsizetype count = m_answerButtons.size();
    const qsizetype current = m_answerButtons.indexOf(QApplication::focusWidget());
    // Focus outside the list goes to the first button. Backwards from the first of three gives (0
    // + 2) % 3 = 2, the last.
    const qsizetype target = current < 0 ? 0 : (current + (next ? 1 : count - 1)) % count;
    m_answerButtons[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

namespace {

class OverlayAnswer {
public:
    explicit OverlayAnswer(ModalOverlay *overlay) : m_overlay(overlay) { }

    bool await_ready() const noexcept { return m_overlay.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        // Resumed from the event loop, never from inside the overlay's own
        // teardown or a click handler.
        if (m_overlay->hasAnswered()) {
            // The signal is emitted just once, so an overlay that has already answered is read
            // directly instead of waited for.
            m_answer = m_overlay->answer();
            QTimer::singleShot(0, [waiting] { waiting.resume(); });
            return;
        }
        // The awaiter lives in the suspended coroutine's frame, so capturing this is valid until
        // the resume.
        QObject::connect(m_overlay, &ModalOverlay::answered, m_overlay, [this, waiting](ModalOverlay::Answer answer) {
            m_answer = answer;
            // The timer has no context object, so it still fires if the overlay is deleted first.
            QTimer::singleShot(0, [waiting] { waiting.resume(); });
        });
    }

    ModalOverlay::Answer await_resume() const noexcept { return m_answer; }

private:
    QPointer<ModalOverlay> m_overlay;
    ModalOverlay::Answer m_answer;
};

} // namespace

QCoro::Task<ModalOverlay::Answer> ModalOverlay::ask()
{
    open();
    // The overlay may be gone once this resumes. The result comes from the awaiter's own copy, and
    // no member may be used after this point.
    co_return co_await OverlayAnswer(this);
}

} // namespace morva
