#pragma once

#include <QPushButton>

namespace morva {

class Animation;
class AnimationTicker;

// The theme's filled button that, while busy, shows a white circular spinner
// (22 × 22, stroke 2.5) instead of its label. The label stays its accessible
// name throughout.
class BusyButton : public QPushButton {
    Q_OBJECT

public:
    static constexpr int kSpinnerSize = 22;
    static constexpr double kSpinnerStroke = 2.5;

    // A null ticker means the application's shared one.
    explicit BusyButton(QWidget *parent = nullptr, AnimationTicker *ticker = nullptr);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    void setLabel(const QString &label);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Animation *m_spin;
    bool m_busy = false;
};

} // namespace morva
