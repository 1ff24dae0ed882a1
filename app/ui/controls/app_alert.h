#pragma once

#include "ui/controls/alert_card.h"
#include "ui/controls/modal_overlay.h"
#include "ui/theme/control_metrics.h"

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace morva {

// The error alert: an AlertCard in a modal overlay that dims the window and
// fades and grows in (ease-out cubic over 220 ms; at once when the theme asks
// for no motion). It closes by the card's button, a click beside the card or
// Escape; Enter presses the button.
inline constexpr ModalOverlay::Look kAlertLook{
    .dimOpacity = 0.62,
    .maxContentWidth = controlMetrics().alertCard.maxWidth,
    .horizontalMargin = 28,
    .transition = std::chrono::milliseconds(220),
    .startScale = 0.92,
    .openedEvent = QAccessible::Alert,
};

// Opens the alert over the interface root of `parent`; nothing when `parent`
// is null.
ModalOverlay *openAppAlert(QWidget *parent, const QString &title, const QString &message, const QString &buttonLabel);

// Shows the alert and completes, on the event loop's next turn, once it has
// closed (also when its window went away first). With a null `parent` it
// completes at once without showing anything.
QCoro::Task<void> showAppAlert(QWidget *parent, QString title, QString message, QString buttonLabel);

} // namespace morva
