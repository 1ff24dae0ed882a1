#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

class QAbstractButton;

namespace morva {

class AlertCard;
class Animation;
class AnimationTicker;
class DismissArea;
class FadeGrowEffect;

// The modal error alert: dims the whole window, shows an AlertCard in its
// middle and closes by the card's button, by a click beside the card, by
// Escape (Enter presses the button). It opens and closes with a fade-and-grow
// transition (ease-out cubic over 220 ms; at once when the theme asks for no
// motion) and deletes itself once closed.
class AlertOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTransitionDuration{220};
    static constexpr double kDimOpacity = 0.62;
    static constexpr double kStartScale = 0.92;
    static constexpr int kHorizontalMargin = 28;

    // Covers `window` (a top-level widget) and opens at once. `onClosed` runs
    // once, after the closing transition, or when the window goes away first.
    // The transition runs on `ticker`, the application's shared one when null.
    AlertOverlay(QWidget *window, const QString &title, const QString &message,
                 const QString &buttonLabel, std::function<void()> onClosed = {},
                 AnimationTicker *ticker = nullptr);
    ~AlertOverlay() override;

    AlertCard *card() const { return m_card; }
    // The dimmed area around the card; pressing it closes the alert.
    DismissArea *dismissArea() const { return m_dismissArea; }
    // Where the transition stands before its curve: 0 closed, 1 open.
    double transitionPosition() const { return m_position; }
    bool isClosing() const { return m_closing; }

    // Runs the closing transition; later calls do nothing.
    void dismiss();

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void runTransition(double from, double to);
    void setPosition(double position);
    void placeCard();
    void finishClosing();
    void reportClosed();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_previousFocus;
    AlertCard *m_card;
    DismissArea *m_dismissArea;
    FadeGrowEffect *m_effect;
    AnimationTicker *m_ticker;
    Animation *m_transition = nullptr;
    std::function<void()> m_onClosed;
    double m_position = 0;
    bool m_instant;
    bool m_closing = false;
};

// Opens the alert over the window of `parent`; nothing when `parent` is null.
// The overlay belongs to that window and deletes itself after closing.
AlertOverlay *openAppAlert(QWidget *parent, const QString &title, const QString &message,
                           const QString &buttonLabel, std::function<void()> onClosed = {});

// Shows the alert and completes, on the event loop's next turn, once it has
// closed (also when its window went away first). With a null `parent` it
// completes at once without showing anything.
QCoro::Task<void> showAppAlert(QWidget *parent, QString title, QString message, QString buttonLabel);

} // namespace morva
