#pragma once

#include <QObject>

namespace morva {

// The operating system's appearance settings as the interface follows them:
// whether it prefers a dark or a light look, and whether it asks for reduced
// motion. Implementations start with "no preference" and no reduced motion,
// read the real values in the background and emit changed() whenever either
// value differs from what they reported before.
class SystemAppearance : public QObject {
    Q_OBJECT

public:
    enum class ColorScheme { NoPreference, Dark, Light };

    using QObject::QObject;
    ~SystemAppearance() override = default;

    virtual ColorScheme colorScheme() const = 0;
    virtual bool reducedMotion() const = 0;

    // A light look only when the system asks for one: "no preference" and an
    // unknown system are dark.
    bool prefersDark() const { return colorScheme() != ColorScheme::Light; }

signals:
    void changed();
};

} // namespace morva
