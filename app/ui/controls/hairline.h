#pragma once

#include <QWidget>

class QPainter;

namespace morva {

// A faded horizontal rule: the theme's border colour growing from nothing at
// both ends to 70 % in the middle, inset by the same amount on the left and right.
class Hairline : public QWidget {
    Q_OBJECT

public:
    explicit Hairline(int inset = 0, int thickness = 1, QWidget *parent = nullptr);

    int inset() const { return m_inset; }
    int thickness() const { return m_thickness; }

    // Draws the rule across the top `thickness` pixels of `area`, for lists
    // that paint their rows themselves.
    static void paint(QPainter &painter, const QRect &area, int inset, int thickness, const QColor &border);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_inset;
    int m_thickness;
};

} // namespace morva
