/*
 * Draws the connection state as a card that grows by a server row while connected. setContent is
 * the one way in for new data: it compares it with what is shown, stores it, and repaints the
 * whole card or just the changed parts. Geometry comes from small helpers shared by painting and
 * partial updates, so both agree on where things lie. The outline colour is not stored but worked
 * out on demand from the state and the running animation.
 */
#include "ui/screens/home/status_card.h"

#include "ui/animation/animation.h"
#include "ui/animation/interval.h"
#include "ui/controls/hairline.h"
#include "ui/formatters/quantities.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/home/card_painting.h"
#include "ui/screens/home/connection_look.h"
#include "ui/screens/home/server_display.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/icon.h"
#include "ui/theme/theme_context.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>

#include <cmath>

namespace morva {

namespace {

const StatusCardMetrics &sizes()
{
    return controlMetrics().statusCard;
}

constexpr int kIconToCaption = 8;
constexpr int kCaptionToValue = 12;

QFont statusFont(const QWidget *widget)
{
    return appTheme(widget)->font(TextRole::CardTitle);
}

QFont durationFont(const QWidget *widget)
{
    return appTheme(widget)->font(TextRole::CaptionMedium);
}

QFont captionFont(const QWidget *widget)
{
    return appTheme(widget)->font(TextRole::Micro);
}

QFont serverFont(const QWidget *widget)
{
    return appTheme(widget)->font(TextRole::CaptionMedium);
}

const QEasingCurve &easeInOut()
{
    static const QEasingCurve curve = curves::cubicBezier(0.42, 0.0, 0.58, 1.0);
    return curve;
}

// Blends each channel, alpha included, in a straight line: from 0.2 to 0.6 at t = 0.25 gives 0.3.
QColor mix(const QColor &from, const QColor &to, double t)
{
    const auto channel = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

} // namespace

StatusCard::StatusCard(QWidget *parent)
    : QWidget(parent)
    , m_outlineChange(new Animation(kDecorationChange, Animation::Repeat::Once, this))
    , m_rule(new Hairline(0, 1, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(_heightFor(m_state));
    m_rule->hide();
    // The animation only supplies progress; each step repaints the card, and paintEvent asks
    // outlineColour() for the blend.
    connect(m_outlineChange, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    setAccessibleName(statusText());
}

int StatusCard::_heightFor(VpnState state) const
{
    // The extra height while connected is a gap above and below the rule, the rule's own pixel and
    // the server row. serverRowRect() and _placeRule() count the same parts.
    int height = 2 * sizes().paddingVertical + sizes().rowHeight;
    if (state == VpnState::connected)
        height += 2 * sizes().ruleGap + 1 + sizes().serverRowHeight;
    return height;
}

void StatusCard::setContent(VpnState state, const std::optional<QString> &serverName,
                            std::optional<std::chrono::milliseconds> connectedFor)
{
    const bool connected = state == VpnState::connected;
    // A time passed for another state is dropped, so m_duration is non-empty only while connected.
    const QString duration = connected && connectedFor
        ? formatDuration(std::chrono::duration_cast<std::chrono::microseconds>(*connectedFor))
        : QString();
    const bool stateChanged = state != m_state;
    const bool serverChanged = serverName != m_server;
    const bool durationChanged = duration != m_duration;
    // The duration is compared as formatted text, so a call that would show the same figures does
    // nothing.
    if (!stateChanged && !serverChanged && !durationChanged)
        return;

    // Taken before m_duration is replaced, since the rectangle's width follows the text.
    const QRect oldDuration = durationRect();
    // The fade runs only on entering or leaving the connected state, as the other states share one
    // border colour. The start colour must be read before start() and before m_state changes,
    // because outlineColour() depends on both. A change half-way through a fade thus goes on from
    // the blend on screen instead of jumping.
    if (stateChanged && (state == VpnState::connected) != (m_state == VpnState::connected)) {
        m_outlineFrom = outlineColour();
        m_outlineChange->start();
    }
    m_state = state;
    m_server = serverName;
    m_duration = duration;
    setAccessibleName(statusText());

    // A new state can alter height, texts, dot and rule together, so the whole card is repainted
    // and the partial updates below are skipped.
    if (stateChanged) {
        setFixedHeight(_heightFor(state));
        m_rule->setVisible(connected);
        _placeRule();
        update();
        return;
    }
    // While connected only the figures move: repaint just what they cover.
    if (serverChanged)
        update(serverRowRect());
    // Old and new areas are joined because the text is right-aligned: shrinking from 60 to 52
    // pixels would otherwise leave the leftmost 8 unpainted. With no text the rectangle is null,
    // which united() ignores.
    if (durationChanged)
        update(oldDuration.united(durationRect()));
}

QString StatusCard::statusText() const
{
    return statusCardLook(m_state, AppLocalizations::of(this), colors(this)).text;
}

QColor StatusCard::dotColour() const
{
    return statusCardLook(m_state, AppLocalizations::of(this), colors(this)).dot;
}

QString StatusCard::serverText() const
{
    if (m_state != VpnState::connected)
        return {};
    return flaggedServerText(m_server, AppLocalizations::of(this));
}

QColor StatusCard::_targetOutline() const
{
    if (m_state != VpnState::connected)
        return colors(this).border;
    return replaceAlpha(accent::violet, sizes().connectedOutlineOpacity);
}

QColor StatusCard::outlineColour() const
{
    // Outside a fade the target is used directly. During one it is worked out afresh for each
    // call, so the blend heads for the current theme's colour.
    if (!m_outlineChange->isRunning() || !m_outlineFrom.isValid())
        return _targetOutline();
    return mix(m_outlineFrom, _targetOutline(), easeInOut().valueForProgress(m_outlineChange->value()));
}

QRect StatusCard::durationRect() const
{
    if (m_duration.isEmpty())
        return {};
    // Two spare pixels widen the measured text. With a card 320 wide, a padding of 16 and a text
    // of 50, the area starts at 320 - 16 - 52 = 252.
    const int textWidth = QFontMetrics(durationFont(this)).horizontalAdvance(m_duration) + 2;
    return QRect(width() - sizes().paddingHorizontal - textWidth, sizes().paddingVertical, textWidth,
                 sizes().rowHeight);
}

QRect StatusCard::serverRowRect() const
{
    // The 1 is the rule's thickness; below this row exactly one vertical padding remains in the
    // connected height.
    const int top = sizes().paddingVertical + sizes().rowHeight + 2 * sizes().ruleGap + 1;
    return QRect(sizes().paddingHorizontal, top, width() - 2 * sizes().paddingHorizontal, sizes().serverRowHeight);
}

QSize StatusCard::sizeHint() const
{
    return {320, _heightFor(m_state)};
}

void StatusCard::_placeRule()
{
    // The rule is a child widget outside any layout, so it is placed by hand here, after each
    // resize and each change of state.
    m_rule->setGeometry(sizes().paddingHorizontal, sizes().paddingVertical + sizes().rowHeight + sizes().ruleGap,
                        width() - 2 * sizes().paddingHorizontal, 1);
}

void StatusCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _placeRule();
}

void StatusCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The painted texts are looked up at each paint, but the accessible name is a stored copy and
    // must be renewed.
    if (event->type() == QEvent::LanguageChange)
        setAccessibleName(statusText());
}

void StatusCard::paintEvent(QPaintEvent *)
{
    const AppColors palette = colors(this);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const StatusCardLook look = statusCardLook(m_state, l10n, palette);

    QPainter painter(this);
    paintCard(painter, rect(), palette.surface, outlineColour());
    painter.setRenderHint(QPainter::Antialiasing);

    const QRect row(sizes().paddingHorizontal, sizes().paddingVertical, width() - 2 * sizes().paddingHorizontal,
                    sizes().rowHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.dot);
    // QRect::center() gives a whole pixel, and 0.5 moves to its middle: in a row 21 high starting
    // at 0, centre 10 becomes 10.5.
    painter.drawEllipse(
        QRectF(row.left(), row.center().y() + 0.5 - sizes().dotSize / 2.0, sizes().dotSize, sizes().dotSize));

    // right() is the last pixel inside the row, hence the + 1 when the text's width is taken. With
    // left 16, right 303, dot 8 and gap 8, the text starts at 32 and is 272 wide. A duration moves
    // this limit left, so a long status is elided before reaching it.
    int textRight = row.right();
    if (!m_duration.isEmpty()) {
        const QRect duration = durationRect();
        painter.setFont(durationFont(this));
        painter.setPen(palette.textSecondary);
        painter.drawText(duration, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_duration);
        textRight = duration.left() - sizes().dotGap;
    }
    const QRect text(row.left() + sizes().dotSize + sizes().dotGap, row.top(),
                     textRight - row.left() - sizes().dotSize - sizes().dotGap + 1, sizes().rowHeight);
    painter.setFont(statusFont(this));
    painter.setPen(look.textColour);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(look.text, Qt::ElideRight, text.width()));

    // In the other states the card's height has no room for the server row.
    if (!look.connected)
        return;
    const QRect server = serverRowRect();
    const QRectF icon(server.left(), server.center().y() + 0.5 - sizes().serverIconSize / 2.0, sizes().serverIconSize,
                      sizes().serverIconSize);
    paintIcon(painter, IconName::Server, icon, palette.textMuted);

    const QString caption = l10n.homeStatusServerCaption();
    painter.setFont(captionFont(this));
    painter.setPen(palette.textMuted);
    // The caption keeps its full measured width and the server name gets what is left, so a long
    // name is elided rather than the caption.
    const int captionLeft = int(icon.right()) + kIconToCaption;
    const int captionWidth = painter.fontMetrics().horizontalAdvance(caption) + 1;
    painter.drawText(QRect(captionLeft, server.top(), captionWidth, server.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);

    const int valueLeft = captionLeft + captionWidth + kCaptionToValue;
    const QRect value(valueLeft, server.top(), server.right() - valueLeft + 1, server.height());
    painter.setFont(serverFont(this));
    painter.setPen(palette.textPrimary);
    painter.drawText(value, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(serverText(), Qt::ElideRight, value.width()));
}

} // namespace morva
