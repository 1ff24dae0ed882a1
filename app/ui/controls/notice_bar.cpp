/*
 * Shows a short message over the bottom of a host widget and removes it on a timer. The static
 * entry point schedules any earlier bar on that host for deletion, then builds a new one, which
 * places itself, comes to the front and announces itself to assistive technology. It watches the
 * host's resize events to stay at the bottom. Since the bar deletes itself, a caller must not keep
 * the returned pointer unguarded.
 */
#include "ui/controls/notice_bar.h"

#include "ui/animation/motion.h"
#include "ui/controls/themed_label.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <QPointer>

namespace morva {

namespace {

const NoticeBarMetrics &sizes()
{
    return controlMetrics().noticeBar;
}

} // namespace

NoticeBar *NoticeBar::show(QWidget *host, const QString &text, std::optional<QColor> background)
{
    // Only direct children are replaced, so a bar inside a nested widget stays. Deletion waits for
    // the event loop, so old and new briefly coexist.
    for (NoticeBar *shown : host->findChildren<NoticeBar *>(Qt::FindDirectChildrenOnly))
        shown->deleteLater();
    return new NoticeBar(host, text, background);
}

NoticeBar::NoticeBar(QWidget *host, const QString &text, std::optional<QColor> background)
    : QWidget(host)
    , m_label(new ThemedLabel(
          TextRole::BodyMedium, [](const QWidget *label) { return appTheme(label)->components().noticeBar.text; },
          this))
    , m_background(background)
{
    setObjectName(QStringLiteral("noticeBar"));
    setAccessibleName(text);
    m_label->setWordWrap(true);
    m_label->setText(text);
    host->installEventFilter(this);
    place();
    raise();
    // Qualified because the static show() of this class hides the inherited one.
    QWidget::show();

    QAccessibleEvent shown(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);

    QPointer<NoticeBar> self(this);
    // The guarded pointer covers a bar already gone when the time runs out, for example with its
    // host.
    m_closing = motion(this).scheduler().callAfter(kDisplayTime, [self] {
        if (self)
            self->deleteLater();
    });
}

QString NoticeBar::text() const
{
    return m_label->text();
}

void NoticeBar::place()
{
    const QWidget *host = parentWidget();
    const int width = qMax(0, host->width() - 2 * sizes().marginHorizontal);
    const int textWidth = qMax(0, width - 2 * sizes().paddingHorizontal);
    // At least one line of text is kept, even for an empty message.
    const int textHeight = qMax(m_label->heightForWidth(textWidth), m_label->fontMetrics().height());
    const int height = textHeight + 2 * sizes().paddingVertical;
    // With a host 800 high, a bottom margin of 24 and a bar of 64, the top is at 712.
    setGeometry(sizes().marginHorizontal, host->height() - sizes().marginBottom - height, width, height);
    m_label->setGeometry(sizes().paddingHorizontal, sizes().paddingVertical, textWidth, textHeight);
}

bool NoticeBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The event is only observed; the host still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void NoticeBar::paintEvent(QPaintEvent *)
{
    const std::shared_ptr<const AppTheme> theme = appTheme(this);
    const NoticeBarStyle &style = theme->components().noticeBar;
    QPainter painter(this);
    painter.fillRect(rect(), m_background.value_or(style.background));
    // The width is tested because a pen of width zero would still draw a one-pixel line.
    if (style.borderWidth > 0 && style.border.alpha() > 0) {
        painter.setPen(QPen(style.border, style.borderWidth));
        const qreal half = style.borderWidth / 2;
        painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
}

NoticeBar *showErrorNotice(QWidget *anyWidget, const QString &text)
{
    if (anyWidget == nullptr)
        return nullptr;
    return NoticeBar::show(overlayHost(anyWidget), text, accent::red);
}

} // namespace morva
