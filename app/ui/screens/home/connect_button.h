#pragma once

#include "models/vpn_state.h"

#include "ui/controls/pressable_button.h"

#include <QPixmap>

#include <chrono>

namespace morva {

class Animation;

// The large connect button: a 190 × 190 tap area holding a glow (while the
// connection is active), two turned squares and the crest or the state's icon,
// with the action's label under it. It is never disabled. Under the pointer
// and while pressed, the state layer fills the outer square.
//
// While active the glow breathes. Each frame repaints the tap area only, and
// only when the glow's drawn opacity changed; while the button cannot be seen
// the breathing pauses with no timer running.
class ConnectButton : public PressableButton {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kBreatheHalf{1800};
    // A breath moves the glow's centre opacity through 2 × 36 levels of 1/255;
    // it does so in 36 steps of two levels, each changing a pixel by less
    // than two units of 255 (too little to see as a step) at half the frames.
    static constexpr int kBreathSteps = 36;
    static constexpr std::chrono::milliseconds kLabelFade{250};

    explicit ConnectButton(QWidget *parent = nullptr);

    void setState(VpnState state);
    VpnState state() const { return m_state; }

    // _breathe: 0 → 1 in 1,800 ms and back, repeating while active; 0 otherwise.
    double breathe() const;
    bool isBreathing() const;
    // The glow's centre opacity as drawn, in 1/255 steps; 0 without a glow.
    int glowLevel() const;

    // The label shown and, during its cross-fade, the one fading out.
    QString label() const { return m_label; }
    QString fadingLabel() const { return m_fadingLabel; }
    // 1 once the label's cross-fade is over.
    double labelFade() const;

    QRect tapRect() const;
    QRect labelRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintContent(QPainter &painter, const QRect &dirty) override;
    QRectF focusRingArea() const override { return tapRect(); }
    bool hitButton(const QPoint &pos) const override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void _syncBreathe();
    void _onBreathe();
    void _refreshLabel();
    int _levelFor(double breathe) const;
    const QPixmap &_glow(const QColor &frame, qreal ratio);
    const QPixmap &_layers(VpnState state, const QColor &frame, qreal ratio);

    VpnState m_state = VpnState::disconnected;
    Animation *m_breathe;
    Animation *m_labelFade;
    QString m_label;
    QString m_fadingLabel;
    VpnState m_labelState = VpnState::disconnected;  // the state m_label was made for
    VpnState m_fadingState = VpnState::disconnected; // the state m_fadingLabel was made for
    int m_glowLevel = 0;
    bool m_shown = false;

    QPixmap m_glowCache;
    QRgb m_glowCacheColour = 0;
    QPixmap m_layersCache;
    QString m_layersCacheKey;
};

} // namespace morva
