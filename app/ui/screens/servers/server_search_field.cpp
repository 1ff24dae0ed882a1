/*
 * Builds a line edit that draws its own magnifier and carries a child button for clearing the
 * text. Each text change runs syncClearButton(), which reserves room for the icons and shows or
 * hides the button. The button is not in a layout: placeClearButton() computes its position, and
 * runs again whenever the size, the style or the button's visibility changes.
 */
#include "ui/screens/servers/server_search_field.h"

#include "ui/controls/pressable_button.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/icon.h"
#include "ui/theme/theme_context.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace morva {

namespace {

const ServerSearchFieldMetrics &sizes()
{
    return controlMetrics().serverSearchField;
}

QColor fieldIconColour(const QWidget *widget)
{
    return appTheme(widget)->components().inputField.icon;
}

// The close icon at the end of the field. It is named with the toolkit's own
// translated "Clear", which follows the interface language.
class ClearButton final : public PressableButton {
public:
    explicit ClearButton(QWidget *parent) : PressableButton(parent)
    {
        // Reachable with Tab, but a mouse click does not move the focus to the button.
        setFocusPolicy(Qt::TabFocus);
        // Without its own cursor the button would inherit the text cursor of the line edit.
        setCursor(Qt::ArrowCursor);
        setFixedSize(sizes().clearButtonSize, sizes().clearButtonSize);
        retranslate();
    }

    void retranslate() { setAccessibleName(QCoreApplication::translate("QShortcut", "Clear")); }

protected:
    void paintContent(QPainter &painter, const QRect &) override
    {
        // The tint under the icon takes its strength from the button's state, as PressableButton
        // reports it.
        painter.fillRect(rect(), replaceAlpha(colors(this).textPrimary, stateLayerOpacity()));
        const double size = sizes().iconSize;
        paintIcon(painter, IconName::Close, QRectF((width() - size) / 2.0, (height() - size) / 2.0, size, size),
                  fieldIconColour(this));
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        PressableButton::changeEvent(event);
    }

private:
};

} // namespace

ServerSearchField::ServerSearchField(QWidget *parent) : QLineEdit(parent), m_clear(new ClearButton(this))
{
    // Turns off the line edit's built-in clear button, so that only m_clear is shown.
    setClearButtonEnabled(false);
    // Clearing emits textChanged, which hides the button, so the focus is then given back to the
    // field and typing can go on.
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        clear();
        setFocus(Qt::OtherFocusReason);
    });
    connect(this, &QLineEdit::textChanged, this, &ServerSearchField::syncClearButton);
    syncClearButton();
}

void ServerSearchField::setHint(const QString &hint)
{
    setPlaceholderText(hint);
    setAccessibleName(hint);
}

// Read from the theme at each call and not kept, so that a new theme's padding counts at once.
int ServerSearchField::padding() const
{
    return appTheme(this)->components().inputField.padding;
}

void ServerSearchField::syncClearButton()
{
    const bool shown = !text().isEmpty();
    // The padding of the style sheet already stands before the text; the
    // margins make room for the icons inside it.
    const int beside = sizes().iconSize + sizes().iconToText;
    setTextMargins(beside, 0, shown ? beside : 0, 0);
    // isVisibleTo() tells whether the button would show along with the field, so the comparison
    // also holds before the field is on screen.
    if (shown == m_clear->isVisibleTo(this))
        return;
    m_clear->setVisible(shown);
    placeClearButton();
}

void ServerSearchField::placeClearButton()
{
    // The icon's trailing edge lines up with the field's padding.
    const int iconRight = width() - padding();
    // The button is larger than its icon, so it reaches past the padding by this inset. For
    // example, with width 300, padding 16, icon 20 and button 36, the inset is 8 and the button
    // starts at 284 + 8 - 36 = 256; its icon then spans 264 to 284.
    const int inset = (sizes().clearButtonSize - sizes().iconSize) / 2;
    m_clear->move(iconRight + inset - sizes().clearButtonSize, (height() - sizes().clearButtonSize) / 2);
}

void ServerSearchField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeClearButton();
}

void ServerSearchField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // A new style can bring another padding without a resize, so the button is placed again.
    if (event->type() == QEvent::StyleChange)
        placeClearButton();
}

void ServerSearchField::paintEvent(QPaintEvent *event)
{
    // The base class paints the background and text first; the magnifier then goes into the left
    // margin that syncClearButton() keeps free.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    const QRectF magnifier(padding(), (height() - sizes().iconSize) / 2.0, sizes().iconSize, sizes().iconSize);
    paintIcon(painter, IconName::Magnify, magnifier, fieldIconColour(this));
}

} // namespace morva
