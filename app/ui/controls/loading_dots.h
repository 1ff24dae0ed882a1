#pragma once

#include <QWidget>

namespace morva {

class Animation;

// Three dots pulsing from the right one to the left one, each once every
// 1,200 ms, for as long as they are shown.
class LoadingDots : public QWidget {
    Q_OBJECT

public:
    explicit LoadingDots(QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // The opacity of the whole row, 0 to 1.
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    double phase() const;
    // The alpha of dot `index` at `phase` (the controller's value).
    static double dotAlpha(int index, double phase);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Animation *m_c;
    double m_opacity = 1.0;
};

} // namespace morva
