#pragma once

#include "ui/controls/modal_overlay.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace morva {

class LinkButton;
class FilledButton;
class ThemedLabel;

// The question before signing out, in the theme's dialog look: "Cancel"
// answers no, "Log Out" (red) answers yes.
class LogoutCard : public QWidget {
    Q_OBJECT

public:
    explicit LogoutCard(QWidget *parent = nullptr);

    QAbstractButton *cancelButton() const;
    QAbstractButton *confirmButton() const;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    ThemedLabel *m_title;
    ThemedLabel *m_message;
    LinkButton *m_cancel;
    FilledButton *m_confirm;
};

// The overlay around the card: a fixed barrier, no transition.
inline constexpr ModalOverlay::Look kLogoutLook{
    .dimOpacity = 0.54,
    .maxContentWidth = 560,
    .horizontalMargin = 40,
    .openedEvent = QAccessible::DialogStart,
};

// Asks over the interface root of `parent` and completes, on the event loop's
// next turn, with the answer: nothing when Escape, a click beside the card or
// the window going away closed it. Without a parent it answers nothing at once.
QCoro::Task<std::optional<bool>> askToLogOut(QWidget *parent);

} // namespace morva
