#pragma once

#include "models/vpn_state.h"

#include <QWidget>

#include <optional>

namespace morva {

// The line under the connect button: the state in words, with a sign when
// connected or failed, and the server under it while connected.
class StatusLine : public QWidget {
    Q_OBJECT

public:
    explicit StatusLine(QWidget *parent = nullptr);

    void setContent(VpnState state, const std::optional<QString> &serverName);

    VpnState state() const { return m_state; }
    QString text() const;
    // Empty unless connected.
    QString serverText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int _heightFor(VpnState state) const;
    void _name();

    VpnState m_state = VpnState::disconnected;
    std::optional<QString> m_server;
};

} // namespace morva
