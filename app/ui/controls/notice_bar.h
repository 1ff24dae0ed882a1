#pragma once

#include "utils/scheduler.h"

#include <QWidget>

#include <chrono>
#include <memory>

namespace morva {

class ThemedLabel;

// The floating notice bar: a short message near the bottom edge of a screen,
// in the theme's notice-bar colours, that closes by itself after the standard
// display time. A newer notice on the same screen replaces the one shown.
class NoticeBar : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDisplayTime{4000};
    static constexpr int kMarginHorizontal = 15;
    static constexpr int kMarginBottom = 10;
    static constexpr int kPaddingHorizontal = 16;
    static constexpr int kPaddingVertical = 14;

    // Shows `text` over the bottom of `host`. The bar belongs to `host`; the
    // display time runs on `scheduler`.
    static NoticeBar *show(QWidget *host, const QString &text, Scheduler &scheduler);

    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    NoticeBar(QWidget *host, const QString &text, Scheduler &scheduler);
    void place();

    ThemedLabel *m_label;
    std::unique_ptr<ScheduledCall> m_closing;
};

} // namespace morva
