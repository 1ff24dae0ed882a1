/*
 * Each fake keeps the latest state it was given in public fields and appends a short line to a
 * list owned by the test. Giving both fakes the same list interleaves their steps in call order.
 * In the other direction, the test plays the platform by emitting the signals that the code under
 * test listens to.
 */
#pragma once

// A tray and a window manager that record what they are asked to do, in one
// log shared with the test, so the order of steps across both can be checked.

#include "core/platform/tray.h"
#include "core/platform/window_manager.h"

#include <QStringList>

namespace morva {

class RecordingTray final : public Tray {
    Q_OBJECT

public:
    explicit RecordingTray(QStringList &log) : m_log(log) {}

    // A test may clear this to play a desktop without a tray.
    bool available = true;
    QString icon;
    bool iconIsTemplate = false;
    QList<TrayMenuItem> menu;
    // Counts every call, even one that sets an identical menu, while the menu field keeps only the
    // last.
    int menusSet = 0;
    QString toolTip;
    int popUps = 0;

    bool isAvailable() const override { return available; }
    void setIcon(const QString &asset, bool isTemplate) override
    {
        icon = asset;
        iconIsTemplate = isTemplate;
        m_log << QStringLiteral("tray icon");
    }
    void setContextMenu(const QList<TrayMenuItem> &items) override
    {
        menu = items;
        ++menusSet;
        m_log << QStringLiteral("tray menu");
    }
    // Leaves no line in the log, so tool tip changes do not disturb an expected order of steps.
    void setToolTip(const QString &text) override { toolTip = text; }
    void popUpContextMenu() override
    {
        ++popUps;
        m_log << QStringLiteral("tray pop-up");
    }
    void destroy() override { m_log << QStringLiteral("tray destroy"); }

    // What the platform reports.
    void click(bool secondary) { emit iconClicked(secondary); }
    void choose(const QString &key) { emit menuItemChosen(key); }

private:
    // A reference, so the test's list must outlive the fake.
    QStringList &m_log;
};

class RecordingWindow final : public WindowManager {
    Q_OBJECT

public:
    explicit RecordingWindow(QStringList &log) : m_log(log) {}

    bool preventClose = true;
    // Starts true, so the window counts as visible before any show().
    bool visible = true;

    // There is no real window behind this fake, hence no widget to host content.
    QWidget *contentHost() override { return nullptr; }
    void prepare(const WindowOptions &) override {}
    void setPreventClose(bool on) override
    {
        // Only recorded: requestClose() emits its signal whatever this says, and hides nothing.
        preventClose = on;
        m_log << (on ? QStringLiteral("window prevent-close on") : QStringLiteral("window prevent-close off"));
    }
    bool isPreventClose() const override { return preventClose; }
    void show() override
    {
        visible = true;
        m_log << QStringLiteral("window show");
    }
    void hide() override
    {
        visible = false;
        m_log << QStringLiteral("window hide");
    }
    void focus() override { m_log << QStringLiteral("window focus"); }
    bool isVisible() const override { return visible; }
    // Leaves the visible flag as it was; the log alone shows the step.
    void destroy() override { m_log << QStringLiteral("window destroy"); }

    // The user clicks the close button.
    void requestClose() { emit closeRequested(); }

private:
    QStringList &m_log;
};

} // namespace morva
