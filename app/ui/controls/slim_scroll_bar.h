#pragma once

#include <QScrollBar>

namespace morva {

// A narrow vertical scroll bar drawn in the theme's colours: no track, no
// arrows, a thin square thumb in the muted text colour, half transparent until
// the mouse is over it, when it also widens.
// The toolkit's style still decides where the thumb is and how the bar reacts,
// so only the look changes.
class SlimScrollBar : public QScrollBar {
    Q_OBJECT

public:
    static constexpr int kWidth = 10;
    static constexpr int kThumbWidth = 4;

    explicit SlimScrollBar(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace morva
