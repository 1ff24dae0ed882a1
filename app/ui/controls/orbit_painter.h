#pragma once

#include <QWidget>

namespace morva {

// The orbit around the crest: a faint ring, a bright arc that turns once per
// turn of `progress`, three satellites and an inner dot turning the other way.
// A layer of its own, so its frames repaint nothing but itself and what lies
// over it.
class _OrbitPainter : public QWidget {
    Q_OBJECT

public:
    explicit _OrbitPainter(QWidget *parent = nullptr);

    double progress() const { return m_progress; }
    // Repaints only when `progress` differs from the current one.
    void setProgress(double progress);

    // `progress` taken back to the last point at which the satellites, the
    // fastest parts, have moved on by a whole device pixel along the ring of
    // an orbit of side `side`: a slow turn then needs a frame only when its
    // picture has visibly moved.
    static double snappedToPixel(double progress, double side, qreal devicePixelRatio);

    // Paints the orbit at `progress` (0 to 1, where 1 is a whole turn and
    // looks as 0 does) on a square canvas whose side is the width of `size`.
    static void paint(QPainter &painter, const QSizeF &size, double progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0.0;
};

} // namespace morva
