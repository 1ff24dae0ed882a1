#pragma once

#include <QProxyStyle>

namespace morva {

// The widget style under the application style sheet: Fusion, plus what a
// style sheet cannot draw: the on/off switch, a QCheckBox with the "switch"
// variant (theme_selectors.h), drawn in the switch colours of the theme its
// widget is shown with; and hidden passwords written with the text font's
// own bullet (U+2022), so that the dots sit at the size of the text.
class ThemeStyle : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr int kTrackWidth = 52;
    static constexpr int kTrackHeight = 32;
    static constexpr char16_t kPasswordBullet = u'\u2022';

    ThemeStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};

} // namespace morva
