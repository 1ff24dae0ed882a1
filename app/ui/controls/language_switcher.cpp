/*
 * Shows the stored language on a button and offers the known ones in a pop-up menu. A choice
 * travels from the clicked item through the menu's callback to the settings provider, and the
 * provider's changed signal then refreshes the button and a menu that is still there. The views
 * therefore follow the provider and do not set the new language themselves. The menu is built anew
 * for each opening and deletes itself on closing.
 */
#include "ui/controls/language_switcher.h"

#include "providers/setting_keys.h"
#include "providers/settings_provider.h"
#include "ui/controls/accessibility.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/icon.h"
#include "ui/theme/theme_context.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <array>
#include <cmath>
#include <exception>
#include <functional>

namespace morva {

namespace {

using setting::Language;

const LanguageSwitcherMetrics &sizes()
{
    return controlMetrics().languageSwitcher;
}

QFont codeFont(const QWidget *widget)
{
    return appTheme(widget)->font(TextRole::LanguageCode);
}

QFont nameFont(const QWidget *widget, bool current)
{
    return appTheme(widget)->font(current ? TextRole::LabelLarge : TextRole::BodyMedium);
}

// Writes the choice; a failed save leaves the provider as it stands.
QCoro::Task<void> saveLanguage(SettingsProvider &settings, QString code)
{
    try {
        // The code is a by-value parameter, so it lives in the coroutine's frame while the save is
        // suspended. The provider is held by reference and has to outlive the save.
        co_await settings.setLanguage(std::move(code));
    } catch (const std::exception &) {
        // The provider notifies only after a successful save, so the switcher
        // keeps showing the language that is stored.
    }
}

// One language of the menu: a check mark, then the name.
class LanguageItem final : public PressableButton {
public:
    LanguageItem(const Language &language, bool current, QWidget *parent)
        : PressableButton(parent)
        , m_code(language.code)
    {
        setText(language.name());
        setAccessibleName(language.name());
        setCheckable(true);
        setChecked(current);
        // Exclusivity comes from setCurrent, which sets the state of each item from the provider's
        // code.
        setAutoExclusive(false);
        setAccessibleRole(QAccessible::MenuItem);
    }

    QString code() const { return m_code; }

    int preferredWidth() const
    {
        // Measured in the font of the current language for each item, so the menu's width does not
        // depend on which one is checked and setCurrent needs no resize.
        const QFontMetricsF metrics(nameFont(this, true));
        return int(std::ceil(sizes().itemPaddingHorizontal + sizes().checkSize + sizes().checkToName
                             + metrics.horizontalAdvance(text()) + sizes().itemPaddingHorizontal));
    }

protected:
    // Checked state follows the provider, not clicks.
    void nextCheckState() override { }

    void paintContent(QPainter &painter, const QRect &) override
    {
        const AppColors palette = colors(this);
        painter.fillRect(rect(), replaceAlpha(palette.textPrimary, stateLayerOpacity()));

        const bool current = isChecked();
        // Only the current language shows its check mark; the others keep its room.
        const double check = sizes().checkSize;
        const QRectF checkRect(sizes().itemPaddingHorizontal, (height() - check) / 2.0, check, check);
        if (current)
            paintIcon(painter, IconName::Check, checkRect, accent::violet);

        const int nameLeft = sizes().itemPaddingHorizontal + sizes().checkSize + sizes().checkToName;
        const QRect nameRect(nameLeft, 0, width() - nameLeft - sizes().itemPaddingHorizontal, height());
        painter.setFont(nameFont(this, current));
        painter.setPen(current ? accent::violet : palette.textPrimary);
        // The elision measures with the painter's own font, so setFont has to come before it. A
        // name wider than its room ends in an ellipsis.
        painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, nameRect.width()));
    }

private:
    QString m_code;
};

// The pop-up list of languages: flat, square, outlined in the theme's border.
class LanguageMenu final : public QWidget {
public:
    LanguageMenu(const QString &current, QWidget *anchor, std::function<void(QString)> chosen)
        : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint)
        , m_chosen(std::move(chosen))
    {
        setAccessibleRole(this, QAccessible::PopupMenu);
        // Closing also frees the menu, which turns the switcher's QPointer to null.
        setAttribute(Qt::WA_DeleteOnClose);
        // A click on the switcher while the menu is open only closes the menu.
        setAttribute(Qt::WA_NoMouseReplay);

        int contentWidth = 0;
        for (const Language &language : setting::kLanguages) {
            auto *item = new LanguageItem(language, language.code == current, this);
            connect(item, &QAbstractButton::clicked, this, [this, item] { choose(item->code()); });
            contentWidth = qMax(contentWidth, item->preferredWidth());
            m_items.append(item);
        }
        // The 2 is the one-pixel border on both sides. The width is rounded up to whole steps, at
        // least two: with a step of 50, content of 130 px needs 132, which makes three steps or
        // 150 px.
        const int steps = qMax(2, int(std::ceil(double(contentWidth + 2) / sizes().menuWidthStep)));
        const int items = int(m_items.size());
        resize(steps * sizes().menuWidthStep, 2 + 2 * sizes().menuVerticalPadding + items * sizes().itemHeight);
        // Each row starts inside the one-pixel border and below the top padding, and leaves the
        // border free on the right.
        for (int i = 0; i < m_items.size(); ++i)
            m_items[i]->setGeometry(1, 1 + sizes().menuVerticalPadding + i * sizes().itemHeight, width() - 2,
                                    sizes().itemHeight);
        for (int i = 1; i < m_items.size(); ++i)
            setTabOrder(m_items[i - 1], m_items[i]);
    }

    // Keyboard users see which item holds the focus at once.
    void showAt(QWidget *anchor, bool byKeyboard)
    {
        // A pop-up is a window of its own and is placed in screen coordinates, so the button's
        // corner is mapped to the screen first.
        const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        const QWidget *window = anchor->window();
        // A button whose centre lies in the right half of its window gets the menu aligned to its
        // right edge, so the menu grows inwards. QRect::right() is the last pixel inside, hence
        // the + 1: a button from 700 to 779 with a menu 150 px wide puts the menu at 780 - 150 =
        // 630.
        const bool nearRightEdge = anchor->mapTo(window, anchor->rect().center()).x() > window->width() / 2;
        QPoint topLeft(nearRightEdge ? button.right() + 1 - width() : button.left(), button.bottom() + 1);

        if (const QScreen *screen = anchor->screen()) {
            const QRect area = screen->availableGeometry().adjusted(sizes().screenMargin, sizes().screenMargin,
                                                                    -sizes().screenMargin, -sizes().screenMargin);
            // The inner qMax keeps the upper bound from falling below the lower one when the menu
            // is wider than the screen area; the menu then starts at the left margin.
            topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() + 1 - width())));
            // Without room below, the menu goes above the button, but no higher than the top
            // margin.
            if (topLeft.y() + height() > area.bottom() + 1)
                topLeft.setY(qMax(area.top(), button.top() - height()));
        }
        move(topLeft);
        // The menu is a window of its own: it learns here that the keyboard opened it.
        setAttribute(Qt::WA_KeyboardFocusChange, byKeyboard);
        show();
        for (LanguageItem *item : m_items) {
            // focusCameFromKeyboard accepts the Tab reason but not the pop-up one, and it also
            // needs the window attribute set above. If the stored code matches no item, no focus
            // is set here.
            if (item->isChecked())
                item->setFocus(byKeyboard ? Qt::TabFocusReason : Qt::PopupFocusReason);
        }
    }

    void setCurrent(const QString &current)
    {
        for (LanguageItem *item : m_items) {
            // setChecked does not pass through nextCheckState, so it changes the mark although
            // clicks cannot.
            item->setChecked(item->code() == current);
            item->update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors palette = colors(this);
        QPainter painter(this);
        // The border is what remains visible of this fill once the surface covers all but the
        // outer pixel.
        painter.fillRect(rect(), palette.border);
        painter.fillRect(rect().adjusted(1, 1, -1, -1), palette.surface);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Escape: close(); return;
        case Qt::Key_Up: moveFocus(-1); return;
        case Qt::Key_Down: moveFocus(+1); return;
        default: QWidget::keyPressEvent(event);
        }
    }

    // Tab walks the three items and stays inside the menu.
    bool focusNextPrevChild(bool next) override
    {
        // Returning true tells Qt that the move is done, so it does not look for another widget
        // itself.
        moveFocus(next ? +1 : -1);
        return true;
    }

private:
    void moveFocus(int step)
    {
        const int count = int(m_items.size());
        // Stays 0 when no item has the focus, so the first key press then lands on the first item
        // in either direction.
        int index = 0;
        for (int i = 0; i < count; ++i) {
            // Adding count keeps the remainder from going negative: with three items, a step of -1
            // from index 0 gives (0 - 1 + 3) % 3 = 2, the last item.
            if (m_items[i]->hasFocus())
                index = (i + step + count) % count;
        }
        m_items[index]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }

    void choose(const QString &code)
    {
        // Copied first, because close() sets off the menu's deletion; the callback then no longer
        // depends on the member. The menu is closed before the choice is passed on.
        const auto chosen = m_chosen;
        close();
        if (chosen)
            chosen(code);
    }

    QList<LanguageItem *> m_items;
    std::function<void(QString)> m_chosen;
};

} // namespace

LanguageSwitcher::LanguageSwitcher(SettingsProvider &settings, QWidget *parent)
    : PressableButton(parent)
    , m_settings(settings)
{
    setAccessibleRole(QAccessible::ButtonMenu);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(shownCode());
    connect(this, &QAbstractButton::clicked, this, &LanguageSwitcher::openMenu);
    // The one path by which a new language reaches the button, whether it was chosen here or
    // elsewhere.
    connect(&m_settings, &SettingsProvider::changed, this, &LanguageSwitcher::settingsChanged);
}

QString LanguageSwitcher::shownCode() const
{
    const std::optional<Language> known = setting::findLanguage(m_settings.language());
    return known ? QString(known->label) : QStringLiteral("EN");
}

QWidget *LanguageSwitcher::menu() const
{
    return m_menu;
}

QSize LanguageSwitcher::sizeHint() const
{
    const QFontMetricsF metrics(codeFont(this));
    // No gap stands between the code and the arrow; paintContent advances by the same widths, so
    // the two have to change together.
    const qreal content
        = sizes().globeSize + sizes().globeToCode + metrics.horizontalAdvance(shownCode()) + sizes().arrowSize;
    const qreal rowHeight = qMax<qreal>(qMax(sizes().globeSize, sizes().arrowSize), metrics.height());
    // The leading 2 is the one-pixel border on both sides, and rounding up keeps fractional text
    // widths from being cut.
    return {int(std::ceil(2 + 2 * sizes().paddingHorizontal + content)),
            int(std::ceil(2 + 2 * sizes().paddingVertical + rowHeight))};
}

void LanguageSwitcher::openMenu()
{
    // A closed menu can exist until its deferred deletion runs. Checking visibility as well lets a
    // new one open in that time.
    if (m_menu && m_menu->isVisible())
        return;
    auto *menu = new LanguageMenu(m_settings.language(), this, [this](QString code) { choose(code); });
    m_menu = menu;
    menu->showAt(this, showsKeyboardFocus());
}

void LanguageSwitcher::choose(const QString &code)
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited, and saveLanguage catches the exceptions of the save.
    saveLanguage(m_settings, code);
}

void LanguageSwitcher::settingsChanged()
{
    setAccessibleName(shownCode());
    // The cast holds because openMenu, the one place that fills m_menu, stores a LanguageMenu
    // there. The header knows it just as a QWidget, since the class is local to this source.
    if (auto *menu = static_cast<LanguageMenu *>(m_menu.data()))
        menu->setCurrent(m_settings.language());
    // The width follows the text of the code, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

void LanguageSwitcher::paintContent(QPainter &painter, const QRect &)
{
    const AppColors palette = colors(this);
    painter.fillRect(rect(), palette.border);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inside, palette.surface);
    // The state layer lies over the surface alone and leaves the border's colour unchanged.
    painter.fillRect(inside, replaceAlpha(palette.textPrimary, stateLayerOpacity()));

    const qreal middle = height() / 2.0;
    qreal x = 1 + sizes().paddingHorizontal;
    const double globe = sizes().globeSize;
    paintIcon(painter, IconName::Globe, QRectF(x, middle - globe / 2.0, globe, globe), palette.textSecondary);
    x += sizes().globeSize + sizes().globeToCode;

    const QFont font = codeFont(this);
    const QFontMetricsF metrics(font);
    const QString code = shownCode();
    painter.setFont(font);
    painter.setPen(palette.textPrimary);
    // Centres the text from ascent to descent. With a middle of 16, ascent 10 and descent 3 the
    // baseline is 19.5, and the text spans 9.5 to 22.5.
    const qreal baseline = middle + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(x, baseline), code);
    x += metrics.horizontalAdvance(code);

    const double arrow = sizes().arrowSize;
    paintIcon(painter, IconName::MenuDown, QRectF(x, middle - arrow / 2.0, arrow, arrow), palette.textMuted);
}

} // namespace morva
