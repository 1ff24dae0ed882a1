#include "ui/screens/home/server_card.h"

#include "ui/controls/diamond_icon.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/home/card_painting.h"
#include "ui/screens/home/server_display.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/icon.h"
#include "ui/theme/theme_context.h"

#include <QEvent>

namespace morva {

namespace {

constexpr int kTitleHeight = 22;
constexpr int kSubtitleHeight = 18;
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
    : PressableButton(parent)
{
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
    PressableButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _name();
}

void ServerCard::paintContent(QPainter &painter, const QRect &)
{
    const auto theme = appTheme(this);
    const AppColors &palette = theme->colors();
    paintCard(painter, rect(), palette.surface, palette.border);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), replaceAlpha(palette.textPrimary, stateLayerOpacity()));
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
    painter.setFont(theme->font(TextRole::CardTitle));
    painter.setPen(palette.textPrimary);
    painter.drawText(QRect(textLeft, top, textWidth, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(title(), Qt::ElideRight, textWidth));
    painter.setFont(theme->font(TextRole::BodySmall));
    painter.setPen(palette.textSecondary);
    painter.drawText(QRect(textLeft, top + kTitleHeight, textWidth, kSubtitleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(subtitle(), Qt::ElideRight, textWidth));
}

} // namespace morva
