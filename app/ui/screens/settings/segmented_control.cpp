/*
 * Builds a fixed-size row of checkable segment buttons and leaves the choice to the owner. A click
 * does not alter the checked state; it only emits chosen() with the segment's value, and the fill
 * moves when the owner answers with setSelected(). No separate list of segments is kept: the
 * direct button children are the list, and lookup, selection, width and divider count are all
 * worked out from it. The parent paints the outline and dividers in the one-pixel gaps that the
 * buttons' geometry leaves free.
 */
#include "ui/screens/settings/segmented_control.h"

#include "ui/controls/pressable_button.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace morva {

namespace {

class SegmentButton final : public PressableButton {
public:
    SegmentButton(const Segment &segment, QWidget *parent) : PressableButton(parent), m_segment(segment)
    {
        setCheckable(true);
        // One choice of several: a radio button to assistive technology.
        setAccessibleRole(QAccessible::RadioButton);
        // An icon segment has no text and no accessible name until setSegmentName() gives it one.
        if (!segment.icon) {
            setText(segment.label);
            setAccessibleName(segment.label);
        }
    }

    const QString &value() const { return m_segment.value; }

protected:
    // The owner decides what is selected.
    void nextCheckState() override { }

    void paintContent(QPainter &painter, const QRect &) override
    {
        const AppColors palette = colors(this);
        if (isChecked())
            painter.fillRect(rect(), replaceAlpha(accent::violet, controlMetrics().segmentedControl.selectedOpacity));
        // Painted over the selection fill rather than instead of it, so a selected segment shows
        // both layers.
        painter.fillRect(rect(), replaceAlpha(palette.textSecondary, stateLayerOpacity()));

        if (m_segment.icon) {
            const double size = controlMetrics().segmentedControl.iconSize;
            paintIcon(painter, *m_segment.icon, QRectF((width() - size) / 2.0, (height() - size) / 2.0, size, size),
                      palette.textSecondary);
            return;
        }
        painter.setFont(appTheme(this)->font(TextRole::TitleSmall));
        painter.setPen(palette.textSecondary);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_segment.label);
    }

private:
    Segment m_segment;
};

} // namespace

SegmentedControl::SegmentedControl(const QList<Segment> &segments, QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const SegmentedControlMetrics &sizes = controlMetrics().segmentedControl;
    QWidget *previous = nullptr;
    for (int i = 0; i < segments.size(); ++i) {
        auto *button = new SegmentButton(segments[i], this);
        // Segments share their one-pixel dividers; the outline stays outside them.
        button->setGeometry(1 + i * (sizes.segmentWidth + 1), 1, sizes.segmentWidth, sizes.height - 2);
        connect(button, &QAbstractButton::clicked, this, [this, button] { emit chosen(button->value()); });
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    // Must follow the loop, because sizeHint() counts the buttons that already exist as children.
    setFixedSize(sizeHint());
}

QSize SegmentedControl::sizeHint() const
{
    const int count = int(buttons().size());
    const SegmentedControlMetrics &sizes = controlMetrics().segmentedControl;
    // One leading line, then for each segment its width and the line after it: three segments 40
    // wide give 1 + 3 * 41 = 124, with lines at x = 0, 41, 82 and 123.
    return {1 + count * (sizes.segmentWidth + 1), sizes.height};
}

QList<QAbstractButton *> SegmentedControl::buttons() const
{
    // The static_casts to SegmentButton in this file rely on the constructor adding no other kind
    // of button as a direct child.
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
    // One pass clears the old selection and sets the new one, since no button group enforces a
    // single choice. setChecked() does not emit clicked(), so confirming a choice cannot emit
    // chosen() again.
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
    // Runs to count inclusive: n segments need n + 1 vertical lines, the last one being the right
    // edge.
    for (int i = 0; i <= count; ++i)
        painter.fillRect(QRect(i * (controlMetrics().segmentedControl.segmentWidth + 1), 0, 1, height()), border);
}

} // namespace morva
