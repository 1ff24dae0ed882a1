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
    static constexpr int kPadding = 14;
    static constexpr int kBadgeSize = 44;
    static constexpr int kFlagSize = 30;
    static constexpr int kBadgeToText = 14;
    static constexpr int kChevronSize = 22;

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
