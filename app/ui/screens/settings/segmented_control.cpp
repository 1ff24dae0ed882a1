#include "ui/screens/settings/segmented_control.h"

#include "ui/controls/pressable_button.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"
#include "ui/theme/theme_fonts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace morva {

namespace {

// A segment is one choice of several: a radio button to assistive technology,
// whose one action chooses it as a click does.
class SegmentAccessible final : public QAccessibleWidget {
public:
    explicit SegmentAccessible(QAbstractButton *segment) : QAccessibleWidget(segment, QAccessible::RadioButton) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return segment()->accessibleName();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = segment()->isChecked();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        if (name == pressAction() && segment()->isEnabled())
            segment()->click();
    }

private:
    QAbstractButton *segment() const { return static_cast<QAbstractButton *>(widget()); }
};

class SegmentButton final : public PressableButton {
public:
    SegmentButton(const Segment &segment, QWidget *parent) : PressableButton(parent), m_segment(segment)
    {
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        if (!segment.icon) {
            setText(segment.label);
            setAccessibleName(segment.label);
        }
    }

    const QString &value() const { return m_segment.value; }

protected:
    // The owner decides what is selected.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent *) override
    {
        const AppColors palette = colors(this);
        QPainter painter(this);
        if (isChecked())
            painter.fillRect(rect(), withOpacity(accent::violet, SegmentedControl::kSelectedOpacity));
        if (isDown() || showsKeyboardFocus())
            painter.fillRect(rect(), withOpacity(palette.textSecondary, 0.12));
        else if (underMouse())
            painter.fillRect(rect(), withOpacity(palette.textSecondary, 0.08));

        if (m_segment.icon) {
            const double size = SegmentedControl::kIconSize;
            paintIcon(painter, *m_segment.icon,
                      QRectF((width() - size) / 2.0, (height() - size) / 2.0, size, size), palette.textSecondary);
            return;
        }
        painter.setFont(themeFont(14, 500));
        painter.setPen(palette.textSecondary);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_segment.label);
    }


private:
    Segment m_segment;
};

QAccessibleInterface *segmentAccessible(const QString &, QObject *object)
{
    if (auto *segment = dynamic_cast<SegmentButton *>(object))
        return new SegmentAccessible(segment);
    return nullptr;
}

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(segmentAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

SegmentedControl::SegmentedControl(const QList<Segment> &segments, QWidget *parent) : QWidget(parent)
{
    installAccessibleFactory();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QWidget *previous = nullptr;
    for (int i = 0; i < segments.size(); ++i) {
        auto *button = new SegmentButton(segments[i], this);
        // Segments share their one-pixel dividers; the outline stays outside them.
        button->setGeometry(1 + i * (kSegmentWidth + 1), 1, kSegmentWidth, kHeight - 2);
        connect(button, &QAbstractButton::clicked, this, [this, button] { emit chosen(button->value()); });
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    setFixedSize(sizeHint());
}

QSize SegmentedControl::sizeHint() const
{
    const int count = int(buttons().size());
    return {1 + count * (kSegmentWidth + 1), kHeight};
}

QList<QAbstractButton *> SegmentedControl::buttons() const
{
    return findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
}

QAbstractButton *SegmentedControl::button(const QString &value) const
{
    for (QAbstractButton *button : buttons())
        if (static_cast<SegmentButton *>(button)->value() == value)
            return button;
    return nullptr;
}

void SegmentedControl::setSelected(const QString &value)
{
    for (QAbstractButton *button : buttons()) {
        const bool selected = static_cast<SegmentButton *>(button)->value() == value;
        if (button->isChecked() != selected)
            button->setChecked(selected);
    }
}

std::optional<QString> SegmentedControl::selected() const
{
    for (QAbstractButton *button : buttons())
        if (button->isChecked())
            return static_cast<SegmentButton *>(button)->value();
    return std::nullopt;
}

void SegmentedControl::setSegmentName(const QString &value, const QString &name, bool asTooltip)
{
    QAbstractButton *segment = button(value);
    if (!segment)
        return;
    segment->setAccessibleName(name);
    if (asTooltip)
        segment->setToolTip(name);
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor border = colors(this).border;
    painter.fillRect(QRect(0, 0, width(), 1), border);
    painter.fillRect(QRect(0, height() - 1, width(), 1), border);
    const int count = int(buttons().size());
    for (int i = 0; i <= count; ++i)
        painter.fillRect(QRect(i * (kSegmentWidth + 1), 0, 1, height()), border);
}

} // namespace morva
