#pragma once

#include <QPixmap>
#include <QWidget>

namespace morva {

// The crest on a soft violet glow: a square of side 1.55 × `size` with the
// crest `size` high in its middle.
class BrandMark : public QWidget {
    Q_OBJECT

public:
    explicit BrandMark(int size, QWidget *parent = nullptr);

    int markSize() const { return m_size; }
    // Where the crest is drawn, in the widget's coordinates.
    QRectF crestRect() const;

    static int sideFor(int size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QPixmap &picture(qreal devicePixelRatio);

    const int m_size;
    QPixmap m_picture;
};

} // namespace morva
