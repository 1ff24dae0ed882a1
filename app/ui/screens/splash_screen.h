#pragma once

#include "ui/animation/interval.h"

#include <QWidget>

namespace morva {

class Animation;
class AnimatedBrandMark;
class FadeScaleEffect;
class LaunchBeamsPainter;
class LoadingDots;

// The launch screen shown at "/splash" while the application starts: falling
// beams, the brand mark fading and growing in, and pulsing dots. It has no
// text and no controls and never navigates; the router replaces it.
class SplashScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMarkSize = 156;
    static constexpr int kDotsBottomGap = 68;

    explicit SplashScreen(QWidget *parent = nullptr);

    double entrance() const;
    // The entrance seen through its fade and scale intervals.
    double fade() const;
    double scale() const;

    AnimatedBrandMark *brandMark() const { return m_mark; }
    LoadingDots *loadingDots() const { return m_dots; }
    // Null once the entrance is over, and with reduced motion.
    LaunchBeamsPainter *beams() const { return m_beams; }
    // Null once the entrance is over or with reduced motion.
    FadeScaleEffect *entranceEffect() const { return m_effect; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();
    void syncMotion();
    void applyEntrance();

    Animation *m_entrance;
    const Interval m_fade;
    const Interval m_scale;
    LaunchBeamsPainter *m_beams = nullptr;
    AnimatedBrandMark *m_mark;
    LoadingDots *m_dots;
    FadeScaleEffect *m_effect = nullptr;
};

} // namespace morva
