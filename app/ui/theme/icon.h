#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace morva {

// Every icon the screens draw, as glyphs of the Material Design Icons font
// shipped by the system (fonts-materialdesignicons-webfont).
enum class IconName {
    ShieldOutline,
    Shield,
    ServerOutline,
    Server,
    PersonOutline,
    Person,
    CogOutline,
    Cog,
    BellOutline,
    Globe,
    Power,
    Sync,
    ErrorOutline,
    AlertCircle,
    Check,
    CheckCircle,
    MenuDown,
    ChevronRight,
    EmailOutline,
    LockOutline,
    Eye,
    EyeOff,
    Magnify,
    Close,
    ShieldCheck,
    Lightning,
    ArrowUp,
    ArrowDown,
    Timer,
    Information,
    Alert,
    AccountPlusOutline,
    Gift,
    Logout,
    ArrowTopRight,
    SwapVertical,
    WeatherNight,
    WhiteBalanceSunny,
    BrightnessAuto,
    InformationOutline,
    StarOutline,
    PrivacyTip,
    DocumentOutline,
    OpenInNew,
    Palette,
    Translate,
    Pin,
};

inline constexpr int kIconNameCount = static_cast<int>(IconName::Pin) + 1;

// Paints `name` filling `rect` (the glyph's em square) in `colour`.
void paintIcon(QPainter &painter, IconName name, const QRectF &rect, const QColor &colour);
QPixmap iconPixmap(IconName name, int size, const QColor &colour, qreal devicePixelRatio = 1.0);
QIcon icon(IconName name, int size, const QColor &colour);

} // namespace morva
