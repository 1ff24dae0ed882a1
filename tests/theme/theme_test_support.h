#pragma once

#include "core/platform/system_appearance.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace morva::test {

// The system's appearance as a test sets it.
class FakeAppearance final : public SystemAppearance {
    Q_OBJECT

public:
    ColorScheme colorScheme() const override { return m_scheme; }
    bool reducedMotion() const override { return m_reducedMotion; }

    void set(ColorScheme scheme, bool reducedMotion = false)
    {
        m_scheme = scheme;
        m_reducedMotion = reducedMotion;
        emit changed();
    }

private:
    ColorScheme m_scheme = ColorScheme::NoPreference;
    bool m_reducedMotion = false;
};

// The colour at `point` of what `widget` draws, children included.
inline QColor pixelOf(QWidget *widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point);
}

inline QString hex(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace morva::test
