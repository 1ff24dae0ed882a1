#pragma once

#include "ui/app/screen_table.h"
#include "utils/scheduler.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <memory>

namespace morva {

class AnimationTicker;
class MainShell;
class Motion;
class RootScope;
class Router;
class SystemAppearance;
class ThemeController;
class ToolkitTranslations;

struct RootOptions {
    // The timers and the animation ticker of the whole interface (its
    // Motion); the application's Motion lends its own when none is given.
    std::shared_ptr<Scheduler> scheduler;
    AnimationTicker *ticker = nullptr;
    std::chrono::milliseconds splashMinimum{1500};
    // How long the first frame is waited for before the work after it starts
    // anyway (a window that starts minimised is not exposed).
    std::chrono::milliseconds firstFrameLimit{250};
    std::vector<Location> locations = locationTable();
    // The system's look for the "system" theme; none shows the dark theme.
    SystemAppearance *appearance = nullptr;
    // Replaces the redirect rule (the gallery shows every location as asked).
    std::function<QString(const QString &)> redirect;
};

// The root of the interface: owns the router, keeps the splash up for its
// minimum, loads the settings and checks the stored sign-in after the first
// frame, and applies theme and language whenever the settings change.
class MorvaVPNApp : public QWidget {
    Q_OBJECT

public:
    explicit MorvaVPNApp(RootScope &scope, RootOptions options = {}, QWidget *parent = nullptr);
    ~MorvaVPNApp() override;

    bool splashDone() const { return m_splashDone; }
    int routerRefresh() const { return m_routerRefresh; }
    Router &router() { return *m_router; }
    ThemeController &theme() { return *m_theme; }
    // The screen of the current location (inside the shell for the four main ones).
    QWidget *currentScreen() const { return m_screen; }
    MainShell *shell() const;

signals:
    void routerRefreshChanged(int value);
    // The window's first frame is on the screen (or it was never exposed in
    // time): the work that must not delay that frame may start.
    void firstFrameShown();
    // Settings applied: theme and language of the tree below changed.
    void settingsApplied();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _afterFirstFrame();
    // Says once, after the settings are loaded, when they cannot be saved.
    void _noticeUnsavedSettings();
    void _onSplashTimer();
    void _show(const QString &path);
    void _applySettings();
    void _retire(QWidget *page);

    RootScope &m_scope;
    RootOptions m_options;
    Motion *m_motion;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<ThemeController> m_theme;
    std::unique_ptr<ToolkitTranslations> m_toolkitTexts;
    bool m_splashDone = false;
    int m_routerRefresh = 0;
    std::unique_ptr<ScheduledCall> m_splashTimer;
    bool m_firstFrameAwaited = false;
    bool m_firstFrameShown = false;
    QPointer<QWindow> m_exposedWindow; // watched for its first exposure
    std::unique_ptr<ScheduledCall> m_firstFrameLimit;
    QPointer<QWidget> m_screen;
    QPointer<QWidget> m_page; // the screen itself, or the shell around it
    QPointer<MainShell> m_shell;
};

} // namespace morva
