#pragma once

#include <QLabel>

namespace morva {

// The centred text shown instead of the server list. A label, so assistive
// technology reads it as text; it paints itself so that a theme change only
// needs a repaint.
class ServersEmptyState : public QLabel {
    Q_OBJECT

public:
    static constexpr int kMarginHorizontal = 32;

    explicit ServersEmptyState(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace morva
