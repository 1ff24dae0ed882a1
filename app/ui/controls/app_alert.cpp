/*
 * Builds the alert from a modal overlay and a card, either fire-and-forget or as an awaitable
 * task. The awaitable form opens the alert through the plain one, then waits on the overlay's
 * answer and drops its value.
 */
#include "ui/controls/app_alert.h"

#include "ui/controls/alert_card.h"

#include <QAbstractButton>

namespace morva {

ModalOverlay *openAppAlert(QWidget *parent, const QString &title, const QString &message, const QString &buttonLabel)
{
    if (parent == nullptr)
        return nullptr;
    auto *overlay = new ModalOverlay(parent, kAlertLook);
    auto *card = new AlertCard(title, message, buttonLabel, overlay);
    // The card belongs to the overlay, and its button serves as both the one answer and the Enter
    // target. open() comes last, once these are in place.
    overlay->setContent(card);
    overlay->addAnswer(card->button(), 0);
    overlay->setEnterButton(card->button());
    overlay->open();
    return overlay;
}

QCoro::Task<void> showAppAlert(QWidget *parent, QString title, QString message, QString buttonLabel)
{
    ModalOverlay *overlay = openAppAlert(parent, title, message, buttonLabel);
    if (overlay == nullptr)
        co_return;
    co_await overlay->ask();
}

} // namespace morva
