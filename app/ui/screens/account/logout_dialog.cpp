/*
 * Shows the sign-out question as a child widget covering the whole window, with a dimmed barrier
 * under a centred card, and lets a coroutine wait for the answer. Buttons, barrier and Escape all
 * end in close, which hides the dialog, gives the focus back, reports the answer and schedules
 * deletion. The stored callback doubles as the open flag: once report has taken it, further
 * closing does nothing. LogoutAnswer connects that callback to the waiting coroutine, and
 * askToLogOut awaits it.
 */
#include "ui/screens/account/logout_dialog.h"

#include "ui/controls/accessibility.h"
#include "ui/controls/dismiss_area.h"
#include "ui/controls/themed_label.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/account/account_button.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <coroutine>

namespace morva {

namespace {

constexpr int kTitleToMessage = 16;
constexpr int kMessageToButtons = 24;
constexpr int kButtonGap = 8;

// The card in the theme's dialog colours.
class DialogCard final : public QWidget {
public:
    explicit DialogCard(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Keeps the theme alive while style refers into it.
        const std::shared_ptr<const AppTheme> theme = appTheme(this);
        const DialogStyle &style = theme->components().dialog;
        QPainter painter(this);
        painter.fillRect(rect(), style.border);
        const int border = qMax(1, int(style.borderWidth));
        painter.fillRect(rect().adjusted(border, border, -border, -border), style.background);
    }
};

} // namespace

// The focus holder is noted in the initialiser list, before Cancel takes the focus below, so that
// close can restore it. Both window and focus holder are kept in QPointers, which turn null if the
// widget is deleted first.
LogoutDialog::LogoutDialog(QWidget *window, std::function<void(Answer)> onClosed)
    : QWidget(window), m_window(window), m_previousFocus(QApplication::focusWidget()),
      m_onClosed(std::move(onClosed))
{
    setAccessibleRole(this, QAccessible::Dialog);
    setAttribute(Qt::WA_NoSystemBackground);

    // Created before the card, so it is stacked beneath it and receives only the clicks that fall
    // beside the card.
    m_barrier = new DismissArea(this);
    m_barrier->setDim(kBarrierOpacity);
    connect(m_barrier, &QAbstractButton::clicked, this, [this] { close(std::nullopt); });

    m_card = new DialogCard(this);
    m_title = new ThemedLabel(TextRole::DialogTitle, [](const QWidget *label) {
        return appTheme(label)->components().dialog.title.colour;
    }, m_card);
    m_message = new ThemedLabel(TextRole::BodyMedium, [](const QWidget *label) {
        return appTheme(label)->textStyle(TextRole::BodyMedium).colour;
    }, m_card);
    m_message->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_message->setWordWrap(true);
    m_cancel = new AccountButton(AccountButton::Look::text, std::nullopt, kButtonHeight, m_card);
    m_confirm = new AccountButton(AccountButton::Look::filledDanger, std::nullopt, kButtonHeight, m_card);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { close(false); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { close(true); });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    m_cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_confirm->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(kPadding + 1, kPadding + 1, kPadding + 1, kPadding + 1);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addSpacing(kTitleToMessage);
    layout->addWidget(m_message);
    layout->addSpacing(kMessageToButtons);
    layout->addLayout(buttons);
    setTabOrder(m_cancel, m_confirm);

    // Has to come after the labels, the buttons and the card's layout exist, because it fills them
    // in and then measures the layout through placeCard.
    retranslate();
    window->installEventFilter(this);
    setGeometry(window->rect());
    raise();
    show();
    // With the focus on Cancel, pressing Space straight after opening answers no instead of
    // signing out.
    m_cancel->setFocus(Qt::OtherFocusReason);

    // Announced last, when the accessible name and description are already set.
    QAccessibleEvent opened(this, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&opened);
}

LogoutDialog::~LogoutDialog()
{
    // Covers the window being destroyed while the question is open: the waiting side still gets an
    // empty answer. After a normal close the callback is gone and this does nothing.
    report(std::nullopt);
}

QAbstractButton *LogoutDialog::cancelButton() const
{
    return m_cancel;
}

QAbstractButton *LogoutDialog::confirmButton() const
{
    return m_confirm;
}

void LogoutDialog::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_title->setTextIfChanged(texts.accountLogOut());
    m_message->setTextIfChanged(texts.accountLogOutQuestion());
    m_cancel->setText(texts.accountCancel());
    m_cancel->setAccessibleName(texts.accountCancel());
    m_confirm->setText(texts.accountLogOut());
    m_confirm->setAccessibleName(texts.accountLogOut());
    setAccessibleName(texts.accountLogOut());
    setAccessibleDescription(texts.accountLogOutQuestion());
    // The layout must drop its old size hints before placeCard measures it with the new texts.
    m_cancel->updateGeometry();
    m_confirm->updateGeometry();
    placeCard();
}

void LogoutDialog::close(Answer answer)
{
    // A second click or Escape can still arrive between closing and the actual deletion; it ends
    // here.
    if (!m_onClosed)
        return;
    // Hidden before the focus is restored: Qt moves the focus on when the widget holding it is
    // hidden, so the previous holder has to be set afterwards.
    hide();
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    report(answer);
    // Deferred because close usually runs inside a signal of one of the dialog's own children,
    // which must outlive its handler.
    deleteLater();
}

void LogoutDialog::report(Answer answer)
{
    if (!m_onClosed)
        return;
    // Cleared first: the callback may lead back here through the window's teardown.
    const std::function<void(Answer)> onClosed = std::exchange(m_onClosed, {});
    onClosed(answer);
}

void LogoutDialog::placeCard()
{
    // A window 1000 wide gives min(560, 920) = 560, placed at x = 220; one 400 wide gives 320 at x
    // = 40. Below 80 the width stops at 0 instead of going negative.
    const int cardWidth = qMax(0, qMin(kMaxWidth, width() - 2 * kInsetHorizontal));
    // The message wraps, so a narrower card needs more height.
    const int cardHeight = m_card->layout()->hasHeightForWidth() ? m_card->layout()->heightForWidth(cardWidth)
                                                                  : m_card->layout()->sizeHint().height();
    // A card taller than the window starts at y = 0, keeping the title in view and running over
    // the bottom edge.
    m_card->setGeometry((width() - cardWidth) / 2, qMax(0, (height() - cardHeight) / 2), cardWidth, cardHeight);
}

bool LogoutDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        // The dialog is not in a layout of the window, so it has to follow the window's size
        // itself. The raise below waits one event loop turn because ChildAdded arrives while the
        // new child is still being attached.
        if (event->type() == QEvent::Resize)
            setGeometry(m_window->rect());
        else if (event->type() == QEvent::ChildAdded)
            // Something placed on the window later must not cover the dialog.
            QTimer::singleShot(0, this, [this] { raise(); });
    }
    return QWidget::eventFilter(watched, event);
}

void LogoutDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void LogoutDialog::keyPressEvent(QKeyEvent *event)
{
    // close only schedules the deletion, so the dialog still exists when the event is accepted
    // below.
    if (event->key() == Qt::Key_Escape)
        close(std::nullopt);
    // Nothing typed while the dialog is up reaches the window behind it.
    event->accept();
}

void LogoutDialog::resizeEvent(QResizeEvent *)
{
    m_barrier->setGeometry(rect());
    placeCard();
}

void LogoutDialog::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event would travel on to the parent and scroll what lies behind.
    event->accept();
}

// Tab goes round the two buttons only.
bool LogoutDialog::focusNextPrevChild(bool)
{
    // With two stops, forward and backward lead to the same button, so the direction is not
    // needed. If neither button has the focus, Cancel gets it. Returning true tells Qt that the
    // move is done, so the focus does not leave the dialog.
    QWidget *next = m_cancel->hasFocus() ? static_cast<QWidget *>(m_confirm) : m_cancel;
    next->setFocus(Qt::TabFocusReason);
    return true;
}

namespace {

// Awaitable that opens the dialog on suspension and carries its answer to the resumed coroutine.
class LogoutAnswer {
public:
    explicit LogoutAnswer(QWidget *parent) : m_parent(parent) {}

    // Without a parent the coroutine does not suspend, no dialog is made and await_resume returns
    // the still empty answer.
    bool await_ready() const noexcept { return m_parent.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        // Resumed from the event loop, never from inside the dialog's own
        // teardown or a click handler.
        new LogoutDialog(overlayHost(m_parent), [this, waiting](LogoutDialog::Answer answer) {
            // Stored before the resume is queued, since await_resume reads it from this same
            // object, which lives in the coroutine's frame.
            m_answer = answer;
            QTimer::singleShot(0, [waiting] { waiting.resume(); });
        });
    }

    LogoutDialog::Answer await_resume() const noexcept { return m_answer; }

private:
    QPointer<QWidget> m_parent;
    LogoutDialog::Answer m_answer;
};

} // namespace

QCoro::Task<std::optional<bool>> askToLogOut(QWidget *parent)
{
    co_return co_await LogoutAnswer(parent);
}

} // namespace morva
