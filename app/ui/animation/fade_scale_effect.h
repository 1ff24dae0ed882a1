#pragma once

#include <QGraphicsEffect>

namespace morva {

// Draws a widget, children included, at an opacity and scaled about its
// centre, as one picture (so overlapping children do not show through each
// other while fading).
class FadeScaleEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit FadeScaleEffect(QObject *parent = nullptr);

    double opacity() const { return m_opacity; }
    double scale() const { return m_scale; }
    // Each redraws only when the value changed.
    void setOpacity(double opacity);
    void setScale(double scale);

protected:
    void draw(QPainter *painter) override;

private:
    double m_opacity = 1.0;
    double m_scale = 1.0;
};

} // namespace morva
