/*
 * Shows the connection state as one centred row, with an optional icon, and adds the server's name
 * below while connected. setContent stores the new state and name, then brings height, accessible
 * name and picture into line with them. The wording, colour, font role and icon come from
 * statusLineLook, so painting only measures and places them.
 */
#include "ui/screens/home/status_line.h"

#include "ui/l10n/app_localizations.h"
#include "ui/screens/home/connection_look.h"
#include "ui/screens/home/server_display.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QEvent>
#include <QPainter>

namespace morva {

namespace {

const StatusLineMetrics &sizes()
{
    return controlMetrics().statusLine;
}

QFont serverFont(const QWidget *widget)
{
    return appTheme(widget)->font(TextRole::CaptionMedium);
}

} // namespace

StatusLine::StatusLine(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(_heightFor(m_state));
    _name();
}

int StatusLine::_heightFor(VpnState state) const
{
    // Must match the server rectangle in paintEvent, which starts at rowHeight + rowToServer.
    return state == VpnState::connected ? sizes().rowHeight + sizes().rowToServer + sizes().serverHeight
                                        : sizes().rowHeight;
}

void StatusLine::setContent(VpnState state, const std::optional<QString> &serverName)
{
    // Repeated calls with the same content stop here, without a new layout or repaint.
    if (state == m_state && serverName == m_server)
        return;
    m_state = state;
    m_server = serverName;
    setFixedHeight(_heightFor(state));
    _name();
    update();
}

QString StatusLine::text() const
{
    return statusLineLook(m_state, AppLocalizations::of(this), colors(this)).text;
}

QString StatusLine::serverText() const
{
    if (m_state != VpnState::connected)
        return {};
    return flaggedServerText(m_server, AppLocalizations::of(this));
}

QSize StatusLine::sizeHint() const
{
    return {240, _heightFor(m_state)};
}

void StatusLine::_name()
{
    const QString server = serverText();
    // serverText() is empty unless connected, so the comma appears only when a server follows.
    setAccessibleName(server.isEmpty() ? text() : text() + QStringLiteral(", ") + server);
}

void StatusLine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _name();
}

void StatusLine::paintEvent(QPaintEvent *)
{
    const AppColors palette = colors(this);
    const StatusLineLook look = statusLineLook(m_state, AppLocalizations::of(this), palette);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The font has to be set before the metrics are taken, since both the elision and the centring
    // rest on them.
    painter.setFont(appTheme(this)->font(look.textRole));
    const QFontMetrics metrics = painter.fontMetrics();
    const int available = width() - (look.icon ? sizes().iconSize + sizes().iconToText : 0);
    const QString text = metrics.elidedText(look.text, Qt::ElideRight, available);
    const int textWidth = metrics.horizontalAdvance(text);
    const int rowWidth = textWidth + (look.icon ? sizes().iconSize + sizes().iconToText : 0);
    // Icon and text are centred as one block. At width 240 with icon 16, gap 6 and text 98, the
    // block is 120 wide, so the icon starts at 60 and the text at 82.
    int x = (width() - rowWidth) / 2;
    if (look.icon) {
        paintIcon(painter, *look.icon,
                  QRectF(x, (sizes().rowHeight - sizes().iconSize) / 2.0, sizes().iconSize, sizes().iconSize),
                  look.colour);
        x += sizes().iconSize + sizes().iconToText;
    }
    painter.setPen(look.colour);
    // One spare pixel on the right of the text, whose start is already fixed by x.
    painter.drawText(QRect(x, 0, textWidth + 1, sizes().rowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);

    if (!look.showsServer)
        return;
    painter.setFont(serverFont(this));
    painter.setPen(palette.textSecondary);
    const QRect server(0, sizes().rowHeight + sizes().rowToServer, width(), sizes().serverHeight);
    painter.drawText(server, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(serverText(), Qt::ElideRight, server.width()));
}

} // namespace morva
