#pragma once

#include "ui/theme/icon.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace morva {

// An icon inside a square frame turned by 45°, in a square box of `size`.
// The frame is violet unless told otherwise; the icon takes the frame's
// colour unless told otherwise.
class DiamondIcon : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kStrokeWidth = 1.4;
    static constexpr qreal kIconScale = 0.46;

    DiamondIcon(IconName icon, int size, QWidget *parent = nullptr);

    void setIcon(IconName icon);
    void setFrameColor(std::optional<QColor> colour);
    void setIconColor(std::optional<QColor> colour);
    void setStrokeWidth(qreal width);
    void setIconScale(qreal scale);

    IconName iconName() const { return m_icon; }
    QColor frameColor() const;
    QColor iconColor() const;

    QSize sizeHint() const override { return {m_size, m_size}; }

    // Paints the framed icon centred in `box` (a square).
    static void paint(QPainter &painter, const QRectF &box, IconName icon, const QColor &frame,
                      const QColor &iconColour, qreal strokeWidth = kStrokeWidth, qreal iconScale = kIconScale);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconName m_icon;
    int m_size;
    std::optional<QColor> m_frameColor;
    std::optional<QColor> m_iconColor;
    qreal m_strokeWidth = kStrokeWidth;
    qreal m_iconScale = kIconScale;
};

} // namespace morva
