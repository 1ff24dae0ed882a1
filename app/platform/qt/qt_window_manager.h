/*
 * Keeps a guarded pointer to the host's window and a flag that its event filter consults on each
 * close.
 */
#pragma once

#include "core/platform/window_manager.h"

#include <QPointer>
#include <QWidget>

namespace morva {

// WindowManager over a top-level QWidget that the host created.
class QtWindowManager final : public WindowManager {
    Q_OBJECT

public:
    explicit QtWindowManager(QWidget *window, QObject *parent = nullptr);

    // Null once the window has been deleted.
    QWidget *contentHost() override { return m_window; }
    void prepare(const WindowOptions &options) override;
    void setPreventClose(bool on) override { m_preventClose = on; }
    bool isPreventClose() const override { return m_preventClose; }
    void show() override;
    void hide() override;
    void focus() override;
    bool isVisible() const override;
    void destroy() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Not owned, though destroy() schedules its deletion.
    QPointer<QWidget> m_window;
    // While true, a close only emits closeRequested().
    bool m_preventClose = false;
};

} // namespace morva
