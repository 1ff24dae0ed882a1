#pragma once

#include <QWidget>

namespace morva {

// Five beams of light falling down the splash screen, one after another, and
// fading out over the last 40 % of the entrance. A layer of its own, so its
// frames repaint nothing but itself and what lies over it.
class LaunchBeamsPainter : public QWidget {
    Q_OBJECT

public:
    explicit LaunchBeamsPainter(QWidget *parent = nullptr);

    double progress() const { return m_progress; }
    // Repaints only when `progress` differs from the current one.
    void setProgress(double progress);

    // Paints the beams at `progress` (0 to 1) on a canvas of `size`.
    static void paint(QPainter &painter, const QSizeF &size, double progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0.0;
};

} // namespace morva
