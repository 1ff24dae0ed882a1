#pragma once

#include "ui/theme/app_theme.h"
#include "ui/theme/theme_mode.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

namespace morva {

class Animation;
class SystemAppearance;

// Shows the application in the theme its mode asks for. It installs the
// theme's default font and widget style once (the font files themselves are
// registered by loadThemeFonts), then keeps the application palette and
// style sheet and the ThemeContext on the root in step with the theme. A
// change of theme cross-fades over 200 ms, linearly, through AppTheme::lerp:
// the palette and the ThemeContext every frame, the style sheet in a few
// steps. A change during a fade starts a new one from the colours on screen. In
// "system" mode it follows `appearance` and its later changes; the system's
// reduced-motion request is passed on to the root's Motion. The fade runs on
// that Motion's ticker, also under reduced motion: it changes colour only.
//
// The palette and style sheet belong to the whole application, so one
// controller serves one application.
class ThemeController : public QObject {
    Q_OBJECT

public:
    static constexpr int kFadeMs = 200;
    // How many times the application style sheet changes during a fade.
    static constexpr int kStyleSheetSteps = 4;

    // Applying the application style sheet polishes every widget. A root
    // whose first frame has no standard widgets holds it back until that
    // frame is on the screen; the palette and the ThemeContext follow the
    // theme all along.
    enum class StyleSheet { Apply, HoldUntilReleased };

    // `appearance` may be null ("system" then shows the dark theme) and must
    // outlive the controller.
    ThemeController(QWidget *root, SystemAppearance *appearance, StyleSheet sheet = StyleSheet::Apply,
                    QObject *parent = nullptr);
    ~ThemeController() override;

    // The theme setting: "light", "system", anything else dark.
    void setMode(const QString &setting);
    void setMode(ThemeMode mode);
    ThemeMode mode() const { return m_mode; }

    // The theme shown when no fade is running: the end of the current fade.
    const AppTheme &target() const { return *m_target; }
    // What is on screen now (during a fade an in-between theme).
    std::shared_ptr<const AppTheme> current() const { return m_current; }
    bool isFading() const;

    // Applies the style sheet held back since construction; from then on it
    // follows the theme. Does nothing when it was never held.
    void releaseStyleSheet();

signals:
    // After every change of what is on screen, each fade frame included.
    void applied();

private:
    void update();
    void onFade(double t);
    void show(std::shared_ptr<const AppTheme> theme);
    // `sheetTheme` gives the style sheet, `theme` everything else.
    void show(std::shared_ptr<const AppTheme> theme, const AppTheme &sheetTheme);
    // Sets the application style sheet when it differs from the one applied.
    void applyStyleSheet(QString sheet);
    void publishContext();
    void passOnReducedMotion();

    QPointer<QWidget> m_root;
    QPointer<SystemAppearance> m_appearance;
    Animation *m_fade;
    ThemeMode m_mode = ThemeMode::Dark;
    const AppTheme *m_target = &AppTheme::dark();
    std::shared_ptr<const AppTheme> m_fadeFrom;
    std::shared_ptr<const AppTheme> m_current;
    QString m_styleSheet; // the one applied
    bool m_styleSheetHeld = false;
};

} // namespace morva
