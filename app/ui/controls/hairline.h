#pragma once

#include <QWidget>

namespace morva {

// A faded horizontal rule: the theme's border colour growing from nothing at
// both ends to 70 % in the middle, inset by the same amount on the left and right.
class Hairline : public QWidget {
    Q_OBJECT

public:
    explicit Hairline(int inset = 0, int thickness = 1, QWidget *parent = nullptr);

    int inset() const { return m_inset; }
    int thickness() const { return m_thickness; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_inset;
    int m_thickness;
};

} // namespace morva
