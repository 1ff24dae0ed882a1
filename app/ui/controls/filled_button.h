#pragma once

#include "ui/controls/pressable_button.h"
#include "ui/theme/icon.h"

#include <optional>

namespace morva {

class Animation;

// The theme's filled button: its label, after an optional icon, centred on
// the accent fill (or error red for a destructive action), the theme's
// disabled colours when disabled. While busy it shows a circular spinner
// (22 × 22, stroke 2.5) in the label colour instead of the label; the label
// stays its accessible name throughout.
class FilledButton : public PressableButton {
    Q_OBJECT

public:
    enum class Tone { accent, danger };

    explicit FilledButton(QWidget *parent = nullptr, Tone tone = Tone::accent);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    void setIcon(std::optional<IconName> icon);

    QColor foreground() const;
    QColor background() const;

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const QRect &dirty) override;

private:
    void paintSpinner(QPainter &painter, const QColor &colour) const;

    Animation *m_spin;
    Tone m_tone;
    std::optional<IconName> m_icon;
    bool m_busy = false;
};

} // namespace morva
