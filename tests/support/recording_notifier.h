#pragma once

#include "core/platform/notifier.h"

#include <QStringList>

namespace morva {

// Keeps what it was asked to show, one "title — body" a notification, and the
// action offered with it ("" for none). invoke() acts as the user's press.
class RecordingNotifier final : public Notifier {
public:
    QStringList shown;
    QStringList actions;  // "key: label"

    void notify(const QString &title, const QString &body) override
    {
        shown << title + QStringLiteral(" — ") + body;
        actions << QString();
    }
    void notifyWithAction(const QString &title, const QString &body, const NotificationAction &action) override
    {
        shown << title + QStringLiteral(" — ") + body;
        actions << action.key + QStringLiteral(": ") + action.label;
    }
    void invoke(const QString &key) { emit actionInvoked(key); }
};

} // namespace morva
