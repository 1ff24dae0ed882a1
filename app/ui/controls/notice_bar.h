#pragma once

#include "utils/scheduler.h"

#include <QColor>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace morva {

class ThemedLabel;

// The floating notice bar: a short message near the bottom edge of a screen,
// in the theme's notice-bar colours (or a fill of its own), that closes by
// itself after the standard display time. A newer notice on the same host
// replaces the one shown.
class NoticeBar : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDisplayTime{4000};

    // Shows `text` over the bottom of `host`, which owns the bar. The display
    // time runs on the scheduler of the host's Motion.
    static NoticeBar *show(QWidget *host, const QString &text, std::optional<QColor> background = std::nullopt);

    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    NoticeBar(QWidget *host, const QString &text, std::optional<QColor> background);
    void place();

    ThemedLabel *m_label;
    std::optional<QColor> m_background;
    std::unique_ptr<ScheduledCall> m_closing;
};

// Shows `text` on an error-red notice bar over the window of `anyWidget`;
// nothing when `anyWidget` is null.
NoticeBar *showErrorNotice(QWidget *anyWidget, const QString &text);

} // namespace morva
