#pragma once

#include "ui/theme/app_theme.h"

#include <QLabel>

namespace morva {

// A plain text in one of the theme's text styles. It paints itself with the
// role's colour of the theme on screen, so it follows a theme change (and its
// cross-fade) on every repaint. Wraps at word boundaries.
class ThemedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ThemedLabel(TextRole role, Qt::Alignment alignment = Qt::AlignCenter, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TextRole m_role;
};

} // namespace morva
