#pragma once

#include <QWidget>

namespace morva {

class Animation;

// The refresh spinner: a `surface` disc with a violet arc (stroke 2.5). While
// a pull goes on it follows the pull (the arc grows with it); while a refresh
// runs it turns until told to stop.
class RefreshIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSize = 40;
    static constexpr double kStroke = 2.5;

    explicit RefreshIndicator(QWidget *parent = nullptr);

    // Shows the pull's progress (0 to 1); 0 hides the indicator unless it spins.
    void setPull(double progress);
    void startSpinning();
    void stopSpinning();
    bool isSpinning() const { return m_spinning; }
    double pull() const { return m_pull; }

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncVisibility();

    Animation *m_turn;
    double m_pull = 0;
    bool m_spinning = false;
};

} // namespace morva
