/*
 * Builds the card that asks before signing out and runs the question through a ModalOverlay. The
 * card only lays out, translates and paints itself; it connects no clicks of its own. askToLogOut
 * places it in the overlay, registers each button with an answer code, waits, and turns the code
 * into yes or no. Closing without a button stays distinct from Cancel.
 */
#include "ui/screens/account/logout_card.h"

#include "ui/controls/accessibility.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/link_button.h"
#include "ui/controls/themed_label.h"
#include "ui/l10n/app_localizations.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace morva {

namespace {

const LogoutCardMetrics &sizes()
{
    return controlMetrics().logoutCard;
}

constexpr int kTitleToMessage = 16;
constexpr int kMessageToButtons = 24;
constexpr int kButtonGap = 8;

// Codes the overlay hands back for the button pressed; askToLogOut translates them into false and
// true.
enum LogoutAnswer { kCancel, kConfirm };

} // namespace

LogoutCard::LogoutCard(QWidget *parent) : QWidget(parent)
{
    setAccessibleRole(this, QAccessible::Dialog);

    m_title = new ThemedLabel(
        TextRole::DialogTitle, [](const QWidget *label) { return appTheme(label)->components().dialog.title.colour; },
        this);
    m_message = new ThemedLabel(
        TextRole::BodyMedium,
        [](const QWidget *label) { return appTheme(label)->textStyle(TextRole::BodyMedium).colour; }, this);
    m_message->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_message->setWordWrap(true);
    m_cancel = new LinkButton(this, LinkButton::Look::text);
    m_cancel->setFixedHeight(sizes().buttonHeight);
    m_confirm = new FilledButton(this, FilledButton::Tone::danger);
    m_confirm->setFixedHeight(sizes().buttonHeight);
    m_cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_confirm->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    // Takes up the spare width, so the two fixed-size buttons sit together at the end of the row.
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);

    // One pixel more than the padding: the border is drawn inside the card.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(sizes().padding + 1, sizes().padding + 1, sizes().padding + 1, sizes().padding + 1);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addSpacing(kTitleToMessage);
    layout->addWidget(m_message);
    layout->addSpacing(kMessageToButtons);
    layout->addLayout(buttons);
    setTabOrder(m_cancel, m_confirm);

    retranslate();
}

QAbstractButton *LogoutCard::cancelButton() const
{
    // Defined here and not inline because the conversion to QAbstractButton needs the complete
    // class, which the header only forward-declares.
    return m_cancel;
}

QAbstractButton *LogoutCard::confirmButton() const
{
    return m_confirm;
}

void LogoutCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_title->setTextIfChanged(texts.accountLogOut());
    m_message->setTextIfChanged(texts.accountLogOutQuestion());
    m_cancel->setLabel(texts.accountCancel());
    m_confirm->setLabel(texts.accountLogOut());
    setAccessibleName(texts.accountLogOut());
    setAccessibleDescription(texts.accountLogOutQuestion());
    // Another language changes the length of the texts, so the surrounding layout has to be told
    // that the size hint may differ.
    updateGeometry();
}

void LogoutCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void LogoutCard::paintEvent(QPaintEvent *)
{
    // Held until painting ends, because style is a reference into the theme.
    const std::shared_ptr<const AppTheme> theme = appTheme(this);
    const DialogStyle &style = theme->components().dialog;
    QPainter painter(this);
    painter.fillRect(rect(), style.border);
    // At least one pixel, with fractions cut off: 0.5 and 1.8 both give 1. The strip that the
    // second fill leaves uncovered is the visible border.
    const int border = qMax(1, int(style.borderWidth));
    painter.fillRect(rect().adjusted(border, border, -border, -border), style.background);
}

QCoro::Task<std::optional<bool>> askToLogOut(QWidget *parent)
{
    if (parent == nullptr)
        co_return std::nullopt;
    auto *overlay = new ModalOverlay(parent, kLogoutLook);
    auto *card = new LogoutCard(overlay);
    overlay->setContent(card);
    overlay->addAnswer(card->cancelButton(), kCancel);
    overlay->addAnswer(card->confirmButton(), kConfirm);
    const ModalOverlay::Answer answer = co_await overlay->ask();
    if (!answer)
        co_return std::nullopt;
    // Cancel is an answer too and gives false; the empty result above is kept for an overlay that
    // closed without a button.
    co_return *answer == kConfirm;
}

} // namespace morva
