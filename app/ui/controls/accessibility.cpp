#include "ui/controls/accessibility.h"

#include "ui/controls/pressable_button.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace morva {

namespace {

constexpr const char *kRoleProperty = "morvaAccessibleRole";

// A pressable control: its one action presses it as a click does; checkable
// controls say whether they are checked, a button that opens a menu says so.
class PressableAccessible final : public QAccessibleWidget {
public:
    PressableAccessible(PressableButton *button, QAccessible::Role role) : QAccessibleWidget(button, role) { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            const QString name = button()->accessibleName();
            return name.isEmpty() ? button()->text() : name;
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        state.hasPopup = role() == QAccessible::ButtonMenu;
        return state;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (button()->isEnabled())
            button()->click();
    }

private:
    PressableButton *button() const { return static_cast<PressableButton *>(widget()); }
};

QAccessibleInterface *accessibleFor(const QString &, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (auto *button = qobject_cast<PressableButton *>(widget))
        return new PressableAccessible(button, accessibleRole(button).value_or(QAccessible::Button));
    if (const auto role = accessibleRole(widget))
        return new QAccessibleWidget(widget, *role);
    return nullptr;
}

// Installed once, by the first widget that names its role. The toolkit adds
// its own factory when the application object starts and asks the factory
// added last first; installed after it, this one answers for a widget whose
// class the toolkit knows by a base's name (a plain QWidget subclass).
void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    installAccessibleFactory();
    widget->setProperty(kRoleProperty, static_cast<int>(role));
    // The toolkit may have described the widget before its constructor
    // named the role (it does so as a widget is made while a screen reader
    // listens, and for changes of name or text); such a description is
    // dropped so that the next question gets the right one.
    if (QAccessibleInterface *described = QAccessible::queryAccessibleInterface(widget);
        described != nullptr && described->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(described));
}

std::optional<QAccessible::Role> accessibleRole(const QWidget *widget)
{
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid())
        return std::nullopt;
    return static_cast<QAccessible::Role>(role.toInt());
}

} // namespace morva
