#pragma once

#include "core/platform/system_appearance.h"
#include "ui/theme/frame_ticker.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace morva::test {

// A ticker moved by hand: frames come only from advance().
class ManualTicker final : public FrameTicker {
    Q_OBJECT

public:
    void start() override
    {
        m_active = true;
        m_elapsed = 0;
        ++m_starts;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    void advance(qint64 ms)
    {
        m_elapsed += ms;
        emit frame(m_elapsed);
    }
    int starts() const { return m_starts; }

private:
    bool m_active = false;
    qint64 m_elapsed = 0;
    int m_starts = 0;
};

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
