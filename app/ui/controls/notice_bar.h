#pragma once

#include <QFrame>
#include <QPointer>

#include <chrono>
#include <memory>

class QLabel;

namespace morva {

class ScheduledCall;
class Scheduler;

// The floating notice bar at the bottom of a window: one line of text on a
// coloured bar, closing by itself after the standard display time. A new
// notice replaces the one shown.
class NoticeBar : public QFrame {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDisplayTime{4000};
    static constexpr int kSideMargin = 15;
    static constexpr int kBottomMargin = 10;

    // Lies over `window` (a top-level widget) at its bottom. A null scheduler
    // uses the event loop's timers.
    NoticeBar(QWidget *window, const QString &text, const QColor &background, Scheduler *scheduler = nullptr);
    ~NoticeBar() override;

    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_window;
    QLabel *m_label;
    std::unique_ptr<Scheduler> m_ownScheduler;
    std::unique_ptr<ScheduledCall> m_closing;
};

// Shows `text` on an error-red notice bar over the window of `anyWidget`;
// nothing when `anyWidget` is null.
NoticeBar *showErrorNotice(QWidget *anyWidget, const QString &text, Scheduler *scheduler = nullptr);

} // namespace morva
