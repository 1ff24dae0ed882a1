#pragma once

#include "ui/theme/control_metrics.h"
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
                      const QColor &iconColour, qreal strokeWidth = controlMetrics().diamondIcon.strokeWidth,
                      qreal iconScale = controlMetrics().diamondIcon.iconScale);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconName m_icon;
    int m_size;
    std::optional<QColor> m_frameColor;
    std::optional<QColor> m_iconColor;
    qreal m_strokeWidth = controlMetrics().diamondIcon.strokeWidth;
    qreal m_iconScale = controlMetrics().diamondIcon.iconScale;
};

} // namespace morva
