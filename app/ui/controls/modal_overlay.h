#pragma once

#include <QAccessible>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

class QAbstractButton;

namespace morva {

class Animation;
class DismissArea;
class FadeGrowEffect;

// A modal layer over the interface root: a dimmed barrier that closes it when
// pressed, one content widget centred on it, and the buttons of the content
// that answer. It keeps the keyboard among those buttons, closes by Escape,
// gives the focus back to where it was, reports its answer once and deletes
// itself once closed.
class ModalOverlay : public QWidget {
    Q_OBJECT

public:
    // Which of the content's buttons closed the overlay; nothing when it was
    // dismissed (Escape, the barrier, the window going away).
    using Answer = std::optional<int>;

    // What differs between the overlays that use this one.
    struct Look {
        // Barrier opacity once open.
        double dimOpacity = 0.0;
        // Widest content, and the least room kept on its left and right.
        int maxContentWidth = 0;
        int horizontalMargin = 0;
        // The fade-and-grow of opening and closing; zero opens and closes at once.
        std::chrono::milliseconds transition{0};
        double startScale = 1.0;
        // Sent for the content when the overlay opens.
        QAccessible::Event openedEvent = QAccessible::DialogStart;
    };

    // Covers the interface root of `parent`; call setContent(), addAnswer() and open().
    ModalOverlay(QWidget *parent, const Look &look);
    ~ModalOverlay() override;

    // `content` becomes the overlay's child, centred and as tall as it asks for its width.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    // Pressing `button` closes the overlay with `answer`. The first added takes
    // the focus on opening; Tab goes round them in the order added.
    void addAnswer(QAbstractButton *button, int answer);
    // Enter and Return press `button` wherever the focus is inside the overlay.
    void setEnterButton(QAbstractButton *button) { m_enterButton = button; }

    void open();
    // Opens if needed and completes, on the event loop's next turn, with the answer.
    QCoro::Task<Answer> ask();
    // Closes (through the transition, if any); later calls do nothing.
    void close(Answer answer);

    const Look &look() const { return m_look; }
    DismissArea *barrier() const { return m_barrier; }
    // Where the transition stands before its curve: 0 closed, 1 open.
    double transitionPosition() const { return m_position; }
    bool isClosing() const { return m_closing; }
    bool hasAnswered() const { return m_answered; }
    Answer answer() const { return m_answer; }

signals:
    // Sent once, after the overlay has closed or when it goes away first.
    void answered(std::optional<int> answer);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void runTransition(double from, double to);
    void setPosition(double position);
    void placeContent();
    void finishClosing();
    void report();

    Look m_look;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_previousFocus;
    DismissArea *m_barrier;
    QWidget *m_content = nullptr;
    FadeGrowEffect *m_effect = nullptr;
    QList<QAbstractButton *> m_answerButtons;
    QPointer<QAbstractButton> m_enterButton;
    Animation *m_transition = nullptr;
    Answer m_answer;
    double m_position = 0;
    bool m_instant;
    bool m_opened = false;
    bool m_closing = false;
    bool m_answered = false;
};

} // namespace morva
