/*
 * Paints the chosen server as a pressable card with a badge, two lines of text and a chevron.
 * setContent() stores the state and the name, and the title, subtitle and flag are derived from
 * them at each use, so painting and the accessible texts draw on the same source. The height is
 * fixed by the metrics, while the width is left to the layout and long texts are elided to fit.
 */
#include "ui/screens/home/server_card.h"

#include "ui/controls/diamond_icon.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/home/card_painting.h"
#include "ui/screens/home/server_display.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/icon.h"
#include "ui/theme/theme_context.h"

#include <QEvent>

namespace morva {

namespace {

// Flags are drawn from the colour emoji font whatever the theme's family.
QFont flagFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(controlMetrics().serverCard.flagSize);
    return font;
}

} // namespace

ServerCard::ServerCard(QWidget *parent) : PressableButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Two paddings and the badge: with a padding of 14 and a badge of 44 the card is 2 × 14 + 44 =
    // 72 high, whatever its texts.
    setFixedHeight(sizeHint().height());
    _name();
}

// The state counts as well as the name, because the subtitle changes on connecting even when the
// server stays the same. A repaint is enough, as the size does not depend on the content.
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
    const ServerCardMetrics &sizes = controlMetrics().serverCard;
    return {320, 2 * sizes.padding + sizes.badgeSize};
}

QSize ServerCard::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

QRect ServerCard::badgeRect() const
{
    const ServerCardMetrics &sizes = controlMetrics().serverCard;
    return QRect(sizes.padding, (height() - sizes.badgeSize) / 2, sizes.badgeSize, sizes.badgeSize);
}

// Has to run wherever the title or subtitle may change: at construction, on new content and on a
// new language. Painting does not refresh what a screen reader is told.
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
    // Inset by a pixel on each side, so the state layer does not cover the card's edge.
    painter.fillRect(rect().adjusted(1, 1, -1, -1), replaceAlpha(palette.textPrimary, stateLayerOpacity()));
    painter.setRenderHint(QPainter::Antialiasing);

    const ServerCardMetrics &sizes = controlMetrics().serverCard;
    const QRect badge = badgeRect();
    if (const std::optional<QString> shown = flag()) {
        painter.setFont(flagFont());
        painter.setPen(palette.textPrimary);
        painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, *shown);
    } else {
        DiamondIcon::paint(painter, badge, IconName::Globe, accent::violet, accent::violet);
    }

    const double chevronSize = sizes.chevronSize;
    const QRectF chevron(width() - sizes.padding - chevronSize, (height() - chevronSize) / 2.0, chevronSize,
                         chevronSize);
    paintIcon(painter, IconName::ChevronRight, chevron, palette.textMuted);

    // QRect::right() is the last pixel inside the badge, hence the 1: a badge from 14 with width
    // 44 has its right at 57, and the gap to the text is counted from 58.
    const int textLeft = badge.right() + 1 + sizes.badgeToText;
    const int textWidth = int(chevron.left()) - sizes.chevronToText - textLeft;
    // Centres the two lines as one block: in a card 72 high, lines of 22 and 18 start at (72 - 40)
    // / 2 = 16, and the subtitle follows at 38.
    const int top = (height() - sizes.titleHeight - sizes.subtitleHeight) / 2;
    // Set before the text is elided, since painter.fontMetrics() measures with the painter's
    // current font; in another order the title would be cut to the wrong length. The same goes for
    // the subtitle below.
    painter.setFont(theme->font(TextRole::CardTitle));
    painter.setPen(palette.textPrimary);
    painter.drawText(QRect(textLeft, top, textWidth, sizes.titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(title(), Qt::ElideRight, textWidth));
    painter.setFont(theme->font(TextRole::BodySmall));
    painter.setPen(palette.textSecondary);
    painter.drawText(QRect(textLeft, top + sizes.titleHeight, textWidth, sizes.subtitleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(subtitle(), Qt::ElideRight, textWidth));
}

} // namespace morva
