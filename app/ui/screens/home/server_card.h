#pragma once

#include "models/vpn_state.h"

#include "ui/controls/pressable_button.h"

#include <optional>

namespace morva {

// The chosen server as a card that opens the server list: its flag (or a
// globe in a diamond), its name, a line about the connection and a chevron.
class ServerCard : public PressableButton {
    Q_OBJECT

public:
    // Where the badge (the flag or the globe) is drawn.
    QRect badgeRect() const;

    explicit ServerCard(QWidget *parent = nullptr);

    void setContent(VpnState state, const std::optional<QString> &serverName);

    QString title() const;
    QString subtitle() const;
    // The flag in the badge; none when the badge shows the globe.
    std::optional<QString> flag() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintContent(QPainter &painter, const QRect &dirty) override;
    void changeEvent(QEvent *event) override;

private:
    void _name();

    VpnState m_state = VpnState::disconnected;
    std::optional<QString> m_server;
};

} // namespace morva
