/*
 * Cross-fades the application between two fixed themes. A change of mode or of the system
 * appearance goes through update(), which picks a target and starts the fade; onFade() blends from
 * the theme that was on screen and hands each result to show(). show() stores it, sets the palette
 * and, unless held back, the style sheet, and publishes the context last, so applied() listeners
 * find the rest in place.
 */
#include "ui/theme/theme_controller.h"

#include "core/platform/system_appearance.h"
#include "ui/animation/animation.h"
#include "ui/animation/motion.h"
#include "ui/theme/theme_context.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QWidget>

#include <cmath>

namespace morva {

namespace {

std::shared_ptr<const AppTheme> shared(const AppTheme &theme)
{
    // The two definitions live for the whole process.
    return std::shared_ptr<const AppTheme>(&theme, [](const AppTheme *) {});
}

void installStyle()
{
    if (qobject_cast<ThemeStyle *>(QApplication::style()) == nullptr)
        QApplication::setStyle(new ThemeStyle);
}

} // namespace

ThemeController::ThemeController(QWidget *root, SystemAppearance *appearance, StyleSheet sheet, QObject *parent)
    : QObject(parent)
    , m_root(root)
    , m_appearance(appearance)
    , m_fade(new Animation(std::chrono::milliseconds(kFadeMs), Animation::Repeat::Once, motion(root), this))
    , m_styleSheetHeld(sheet == StyleSheet::HoldUntilReleased)
{
    installStyle();
    QApplication::setFont(AppTheme::dark().defaultFont());

    m_fade->setRunsUnderReducedMotion(true);
    connect(m_fade, &Animation::valueChanged, this, &ThemeController::onFade);
    if (m_appearance)
        connect(m_appearance, &SystemAppearance::changed, this, &ThemeController::update);
    passOnReducedMotion();
    // Shown directly, without a fade: m_target starts as the dark theme, so a theme is in place
    // before the first setMode().
    show(shared(*m_target));
}

ThemeController::~ThemeController() = default;

void ThemeController::setMode(const QString &setting)
{
    setMode(themeModeFromSetting(setting));
}

void ThemeController::setMode(ThemeMode mode)
{
    m_mode = mode;
    update();
}

bool ThemeController::isFading() const
{
    return m_fade->isRunning();
}

void ThemeController::passOnReducedMotion()
{
    if (m_root)
        motion(m_root).setReduced(m_appearance && m_appearance->reducedMotion());
}

void ThemeController::update()
{
    const bool systemDark = !m_appearance || m_appearance->prefersDark();
    const AppTheme *target = showsDarkTheme(m_mode, systemDark) ? &AppTheme::dark() : &AppTheme::light();
    passOnReducedMotion();
    // A fade already heading for this theme carries on undisturbed.
    if (target == m_target)
        return;
    m_target = target;
    // Sharing m_current keeps an in-between theme alive as the starting point after show()
    // replaces it.
    m_fadeFrom = m_current;
    m_fade->start();
}

void ThemeController::onFade(double t)
{
    // Empty once a fade has ended, so a late value is ignored.
    if (!m_fadeFrom)
        return;
    if (t >= 1.0) {
        m_fadeFrom.reset();
        show(shared(*m_target));
        return;
    }
    auto theme = std::make_shared<const AppTheme>(m_fadeFrom->lerp(*m_target, t));
    // Applying a style sheet polishes every widget again, which costs far
    // more than a frame; standard widgets therefore move in a few steps
    // while the palette and the painted controls move every frame.
    const double step = std::floor(t * kStyleSheetSteps) / kStyleSheetSteps;
    // With 4 steps, t = 0.6 gives floor(2.4) / 4 = 0.5, so the sheet stays at the half-way blend
    // until t reaches 0.75. The pointer is copied, not moved, because the second argument may read
    // *theme.
    show(theme, step == t ? *theme : m_fadeFrom->lerp(*m_target, step));
}

void ThemeController::show(std::shared_ptr<const AppTheme> theme)
{
    // Bound before the move: with std::move(theme) and *theme in one call, the pointer could be
    // emptied before it is read. The object itself lives on in m_current.
    const AppTheme &sheetTheme = *theme;
    show(std::move(theme), sheetTheme);
}

void ThemeController::show(std::shared_ptr<const AppTheme> theme, const AppTheme &sheetTheme)
{
    m_current = std::move(theme);
    QApplication::setPalette(m_current->palette());
    if (!m_styleSheetHeld)
        applyStyleSheet(sheetTheme.styleSheet());
    publishContext();
}

void ThemeController::releaseStyleSheet()
{
    if (!m_styleSheetHeld)
        return;
    m_styleSheetHeld = false;
    applyStyleSheet(m_current->styleSheet());
}

void ThemeController::applyStyleSheet(QString sheet)
{
    if (sheet == m_styleSheet)
        return;
    m_styleSheet = std::move(sheet);
    qApp->setStyleSheet(m_styleSheet);
}

void ThemeController::publishContext()
{
    // The root may already be gone; applied() is emitted either way.
    if (m_root)
        setThemeContext(m_root, ThemeContext{m_current->colors(), m_current->isDark(), m_current});
    emit applied();
}

} // namespace morva
