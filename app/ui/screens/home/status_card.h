#pragma once

#include "models/vpn_state.h"

#include <QColor>
#include <QWidget>

#include <chrono>
#include <optional>

namespace morva {

class Animation;
class Hairline;

// The card at the top of the home screen: a status dot and the state's text,
// and while connected the time connected and, below a hairline, the server.
// Its outline turns violet while connected, fading over 400 ms.
class StatusCard : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDecorationChange{400};

    explicit StatusCard(QWidget *parent = nullptr);

    // `connectedFor` is the time since the tunnel came up, none when that is not known.
    void setContent(VpnState state, const std::optional<QString> &serverName,
                    std::optional<std::chrono::milliseconds> connectedFor);

    VpnState state() const { return m_state; }
    QString statusText() const;
    QColor dotColour() const;
    // Empty unless connected with a known start.
    QString durationText() const { return m_duration; }
    // Empty unless connected.
    QString serverText() const;
    // The outline as drawn now, part-way through a change too.
    QColor outlineColour() const;
    Hairline *rule() const { return m_rule; }

    QRect durationRect() const;
    QRect serverRowRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int _heightFor(VpnState state) const;
    QColor _targetOutline() const;
    void _placeRule();

    VpnState m_state = VpnState::disconnected;
    std::optional<QString> m_server;
    QString m_duration;
    Animation *m_outlineChange;
    QColor m_outlineFrom;
    Hairline *m_rule;
};

} // namespace morva
