#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace morva {

class AccountButton;
class DismissArea;
class ThemedLabel;

// The question before signing out, modal over the whole window in the
// theme's dialog look: "Cancel" answers no, "Log Out" (red) answers yes.
// Escape or a click beside the card closes it without an answer. It deletes
// itself once closed.
class LogoutDialog : public QWidget {
    Q_OBJECT

public:
    using Answer = std::optional<bool>;

    static constexpr double kBarrierOpacity = 0.54;
    static constexpr int kInsetHorizontal = 40;
    static constexpr int kMaxWidth = 560;
    static constexpr int kPadding = 24;
    static constexpr int kButtonHeight = 40;

    // Covers `window` (a top-level widget). `onClosed` runs once with the
    // answer, also when the window goes away first (no answer then).
    LogoutDialog(QWidget *window, std::function<void(Answer)> onClosed);
    ~LogoutDialog() override;

    QWidget *card() const { return m_card; }
    QAbstractButton *cancelButton() const;
    QAbstractButton *confirmButton() const;
    DismissArea *barrier() const { return m_barrier; }

    void close(Answer answer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void retranslate();
    void placeCard();
    void report(Answer answer);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_previousFocus;
    DismissArea *m_barrier;
    QWidget *m_card;
    ThemedLabel *m_title;
    ThemedLabel *m_message;
    AccountButton *m_cancel;
    AccountButton *m_confirm;
    std::function<void(Answer)> m_onClosed;
};

// Asks over the window of `parent` and completes, on the event loop's next
// turn, with the answer. Without a parent it answers nothing at once.
QCoro::Task<std::optional<bool>> askToLogOut(QWidget *parent);

} // namespace morva
