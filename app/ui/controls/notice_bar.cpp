#include "ui/controls/notice_bar.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"
#include "ui/theme/theme_fonts.h"
#include "ui/theme/theme_selectors.h"
#include "utils/scheduler.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace morva {

namespace {

constexpr int kPaddingHorizontal = 16;
constexpr int kPaddingVertical = 14;

} // namespace

NoticeBar::NoticeBar(QWidget *window, const QString &text, const QColor &background, Scheduler *scheduler)
    : QFrame(window)
    , m_window(window)
    , m_label(new QLabel(text, this))
{
    setObjectName(QStringLiteral("noticeBar"));
    theme::setVariant(this, theme::kNoticeBar);
    // The bar's own colour wins over the theme's notice-bar fill; its border
    // and text colour stay the theme's.
    const NoticeBarStyle &style = appTheme(window)->components().noticeBar;
    QString border = QStringLiteral("none");
    if (style.borderWidth > 0)
        border = QStringLiteral("%1px solid %2").arg(int(std::ceil(style.borderWidth))).arg(style.border.name());
    setStyleSheet(QStringLiteral("QFrame#noticeBar { background-color: %1; border: %2; }"
                                 " QFrame#noticeBar QLabel { color: %3; background: transparent; }")
                      .arg(background.name(), border, style.text.name()));
    setAccessibleName(text);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kPaddingHorizontal, kPaddingVertical, kPaddingHorizontal, kPaddingVertical);
    m_label->setFont(themeFont(14, 400));
    m_label->setWordWrap(true);
    layout->addWidget(m_label);

    if (scheduler == nullptr) {
        m_ownScheduler = std::make_unique<QtScheduler>();
        scheduler = m_ownScheduler.get();
    }
    m_closing = scheduler->callAfter(kDisplayTime, [this] { deleteLater(); });

    window->installEventFilter(this);
    place();
    show();
    raise();
    QAccessibleEvent shown(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);
}

NoticeBar::~NoticeBar()
{
    m_closing.reset();
    if (m_window)
        m_window->removeEventFilter(this);
}

QString NoticeBar::text() const
{
    return m_label->text();
}

bool NoticeBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void NoticeBar::place()
{
    if (!m_window)
        return;
    const int width = m_window->width() - 2 * kSideMargin;
    const int height = layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width) : sizeHint().height();
    setGeometry(kSideMargin, m_window->height() - kBottomMargin - height, width, height);
}

NoticeBar *showErrorNotice(QWidget *anyWidget, const QString &text, Scheduler *scheduler)
{
    if (anyWidget == nullptr)
        return nullptr;
    QWidget *window = anyWidget->window();
    for (NoticeBar *shown : window->findChildren<NoticeBar *>(Qt::FindDirectChildrenOnly))
        shown->deleteLater();
    return new NoticeBar(window, text, accent::red, scheduler);
}

} // namespace morva
