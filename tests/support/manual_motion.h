#pragma once

// The Motion of a test: animations advance on a clock the test moves, and
// reduced motion is a switch. Put it on a root with over(); every widget below
// animates on it.

#include "ui/animation/animation_ticker.h"
#include "ui/animation/motion.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace morva::testing {

struct ManualMotion {
    qint64 now = 0;
    AnimationTicker ticker{[this] { return now; }};
    Motion motion{&ticker};

    explicit ManualMotion(bool reduced = false) { motion.setReduced(reduced); }

    void over(QWidget *root) { setMotion(root, &motion); }
    void setReduced(bool reduced) { motion.setReduced(reduced); }
    // Moves the clock by `ms` and ticks once.
    void advance(qint64 ms)
    {
        now += ms;
        ticker.tick();
    }
};

// Reduced motion for widgets whose transitions a test does not look at: they
// end at once, and repeating animations hold still.
inline Motion &stillMotion()
{
    static QPointer<Motion> still;
    if (!still) {
        still = new Motion(nullptr, nullptr, QCoreApplication::instance());
        still->setReduced(true);
    }
    return *still;
}

} // namespace morva::testing
