#include "ui/screens/home/server_card.h"

#include "ui/controls/diamond_icon.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/home/card_painting.h"
#include "ui/screens/home/server_display.h"
#include "ui/theme/icon.h"
#include "ui/theme/theme_context.h"
#include "ui/theme/theme_fonts.h"

#include <QEvent>
#include <QFocusEvent>

namespace morva {

namespace {

constexpr int kTitleHeight = 22;
constexpr int kSubtitleHeight = 18;
constexpr double kHoverOpacity = 0.04;

QFont titleFont()
{
    return themeFont(15, 600);
}

QFont subtitleFont()
{
    return themeFont(12, 400);
}

// Flags are drawn from the colour emoji font whatever the theme's family.
QFont flagFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(ServerCard::kFlagSize);
    return font;
}

} // namespace

ServerCard::ServerCard(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    _name();
}

void ServerCard::setContent(VpnState state, const std::optional<QString> &serverName)
{
    if (state == m_state && serverName == m_server)
        return;
    m_state = state;
    m_server = serverName;
    _name();
    update();
}

QString ServerCard::title() const
{
    return serverCardTitle(m_server, AppLocalizations::of(this));
}

QString ServerCard::subtitle() const
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    return m_state == VpnState::connected ? l10n.homeServerConnected() : l10n.homeServerFastest();
}

std::optional<QString> ServerCard::flag() const
{
    return serverCardFlag(m_server);
}

QSize ServerCard::sizeHint() const
{
    return {320, 2 * kPadding + kBadgeSize};
}

QSize ServerCard::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

void ServerCard::_name()
{
    setAccessibleName(title());
    setAccessibleDescription(subtitle());
}

void ServerCard::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _name();
}

void ServerCard::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                      || event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void ServerCard::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void ServerCard::paintEvent(QPaintEvent *)
{
    const AppColors palette = colors(this);
    QPainter painter(this);
    paintCard(painter, rect(), palette.surface, palette.border);
    if (underMouse() || isDown())
        painter.fillRect(rect().adjusted(1, 1, -1, -1), withOpacity(palette.textPrimary, kHoverOpacity));
    if (m_keyboardFocus && hasFocus()) {
        painter.setPen(QPen(accent::violet, 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.setRenderHint(QPainter::Antialiasing);

    const QRect badge(kPadding, (height() - kBadgeSize) / 2, kBadgeSize, kBadgeSize);
    if (const std::optional<QString> shown = flag()) {
        painter.setFont(flagFont());
        painter.setPen(palette.textPrimary);
        painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, *shown);
    } else {
        DiamondIcon::paint(painter, badge, IconName::Globe, accent::violet, accent::violet);
    }

    const QRectF chevron(width() - kPadding - kChevronSize, (height() - kChevronSize) / 2.0, kChevronSize,
                         kChevronSize);
    paintIcon(painter, IconName::ChevronRight, chevron, palette.textMuted);

    const int textLeft = badge.right() + 1 + kBadgeToText;
    const int textWidth = int(chevron.left()) - 8 - textLeft;
    const int top = (height() - kTitleHeight - kSubtitleHeight) / 2;
    painter.setFont(titleFont());
    painter.setPen(palette.textPrimary);
    painter.drawText(QRect(textLeft, top, textWidth, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(title(), Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont());
    painter.setPen(palette.textSecondary);
    painter.drawText(QRect(textLeft, top + kTitleHeight, textWidth, kSubtitleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(subtitle(), Qt::ElideRight, textWidth));
}

} // namespace morva
