#pragma once

#include <QPixmap>
#include <QRegion>
#include <QWidget>

namespace morva {

// The orbit around the crest: a faint ring, a bright arc that turns once per
// turn of `progress`, three satellites and an inner dot turning the other way.
// A layer of its own, so its frames repaint nothing but itself and what lies
// over it, and of that only the parts that moved.
class OrbitPainter : public QWidget {
    Q_OBJECT

public:
    explicit OrbitPainter(QWidget *parent = nullptr);

    double progress() const { return m_progress; }
    // Repaints, when `progress` differs from the current one, what moved
    // between the two.
    void setProgress(double progress);

    // How many steps a turn takes for the satellites, the fastest parts, to
    // move on by 2.5 device pixels a step along the ring of an orbit of side
    // `side`: a slow turn needs a frame only when its picture has visibly moved.
    static int stepsPerTurn(double side, qreal devicePixelRatio);

    // Where the parts that move (the arc, the satellites, the inner dot) lie
    // at `from` and at `to`, with room for their soft edges: what a move from
    // one to the other must repaint. The ring under them stays put.
    static QRegion movingRegion(const QSizeF &size, double from, double to);

    // Paints the orbit at `progress` (0 to 1, where 1 is a whole turn and
    // looks as 0 does) on a square canvas whose side is the width of `size`.
    static void paint(QPainter &painter, const QSizeF &size, double progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QPixmap &ring();

    double m_progress = 0.0;
    QPixmap m_ring;
};

} // namespace morva
