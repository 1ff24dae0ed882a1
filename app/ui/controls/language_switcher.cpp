#include "ui/controls/language_switcher.h"

#include "providers/settings_provider.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/icon.h"
#include "ui/theme/theme_context.h"
#include "ui/theme/theme_fonts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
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

struct Language {
    QString code;
    QString shown;
    QString name;
};

// The menu's order; every name is written in its own language.
const std::array<Language, 3> &languages()
{
    static const std::array<Language, 3> list{{
        {QStringLiteral("tr"), QStringLiteral("TR"), QStringLiteral("Türkçe")},
        {QStringLiteral("ru"), QStringLiteral("RU"), QStringLiteral("Русский")},
        {QStringLiteral("en"), QStringLiteral("EN"), QStringLiteral("English")},
    }};
    return list;
}

constexpr int kMenuVerticalPadding = 8;
constexpr int kItemHeight = 44;
constexpr int kItemPaddingHorizontal = 12;
constexpr int kCheckSize = 16;
constexpr int kCheckToName = 10;
// Menus are as wide as their widest item, rounded up to steps of 56, at least two steps.
constexpr int kMenuWidthStep = 56;
constexpr int kScreenMargin = 8;
constexpr double kStateLayerOpacity = 0.08;

QFont codeFont()
{
    return themeFont(13, 600, 0.5);
}

QFont nameFont(bool current)
{
    return themeFont(14, current ? 600 : 400);
}

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

// Writes the choice; a failed save leaves the provider as it stands.
QCoro::Task<void> saveLanguage(SettingsProvider &settings, QString code)
{
    try {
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
        : PressableButton(parent), m_code(language.code)
    {
        setText(language.name);
        setAccessibleName(language.name);
        setCheckable(true);
        setChecked(current);
        setAutoExclusive(false);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

    QString code() const { return m_code; }

    int preferredWidth() const
    {
        const QFontMetricsF metrics(nameFont(true));
        return int(std::ceil(kItemPaddingHorizontal + kCheckSize + kCheckToName
                             + metrics.horizontalAdvance(text()) + kItemPaddingHorizontal));
    }

protected:
    // Checked state follows the provider, not clicks.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent *) override
    {
        const AppColors palette = colors(this);
        QPainter painter(this);
        if (underMouse() || isDown() || showsKeyboardFocus())
            painter.fillRect(rect(), withOpacity(palette.textPrimary, kStateLayerOpacity));

        const bool current = isChecked();
        const QColor check = current ? accent::violet : QColor(Qt::transparent);
        const QRectF checkRect(kItemPaddingHorizontal, (height() - kCheckSize) / 2.0, kCheckSize, kCheckSize);
        if (current)
            paintIcon(painter, IconName::Check, checkRect, check);

        const int nameLeft = kItemPaddingHorizontal + kCheckSize + kCheckToName;
        const QRect nameRect(nameLeft, 0, width() - nameLeft - kItemPaddingHorizontal, height());
        painter.setFont(nameFont(current));
        painter.setPen(current ? accent::violet : palette.textPrimary);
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
        : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint), m_chosen(std::move(chosen))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        // A click on the switcher while the menu is open only closes the menu.
        setAttribute(Qt::WA_NoMouseReplay);

        int contentWidth = 0;
        for (const Language &language : languages()) {
            auto *item = new LanguageItem(language, language.code == current, this);
            connect(item, &QAbstractButton::clicked, this, [this, item] { choose(item->code()); });
            contentWidth = qMax(contentWidth, item->preferredWidth());
            m_items.append(item);
        }
        const int steps = qMax(2, int(std::ceil(double(contentWidth + 2) / kMenuWidthStep)));
        resize(steps * kMenuWidthStep, 2 + 2 * kMenuVerticalPadding + int(m_items.size()) * kItemHeight);
        for (int i = 0; i < m_items.size(); ++i)
            m_items[i]->setGeometry(1, 1 + kMenuVerticalPadding + i * kItemHeight, width() - 2, kItemHeight);
        for (int i = 1; i < m_items.size(); ++i)
            setTabOrder(m_items[i - 1], m_items[i]);
    }

    // Keyboard users see which item holds the focus at once.
    void showAt(QWidget *anchor, bool byKeyboard)
    {
        const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        const QWidget *window = anchor->window();
        const bool nearRightEdge = anchor->mapTo(window, anchor->rect().center()).x() > window->width() / 2;
        QPoint topLeft(nearRightEdge ? button.right() + 1 - width() : button.left(), button.bottom() + 1);

        if (const QScreen *screen = anchor->screen()) {
            const QRect area = screen->availableGeometry().adjusted(kScreenMargin, kScreenMargin,
                                                                    -kScreenMargin, -kScreenMargin);
            topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() + 1 - width())));
            if (topLeft.y() + height() > area.bottom() + 1)
                topLeft.setY(qMax(area.top(), button.top() - height()));
        }
        move(topLeft);
        show();
        for (LanguageItem *item : m_items) {
            if (item->isChecked())
                item->setFocus(byKeyboard ? Qt::TabFocusReason : Qt::PopupFocusReason);
        }
    }

    void setCurrent(const QString &current)
    {
        for (LanguageItem *item : m_items) {
            item->setChecked(item->code() == current);
            item->update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors palette = colors(this);
        QPainter painter(this);
        painter.fillRect(rect(), palette.border);
        painter.fillRect(rect().adjusted(1, 1, -1, -1), palette.surface);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return;
        case Qt::Key_Up:
            moveFocus(-1);
            return;
        case Qt::Key_Down:
            moveFocus(+1);
            return;
        default:
            QWidget::keyPressEvent(event);
        }
    }

    // Tab walks the three items and stays inside the menu.
    bool focusNextPrevChild(bool next) override
    {
        moveFocus(next ? +1 : -1);
        return true;
    }

private:
    void moveFocus(int step)
    {
        const int count = int(m_items.size());
        int index = 0;
        for (int i = 0; i < count; ++i) {
            if (m_items[i]->hasFocus())
                index = (i + step + count) % count;
        }
        m_items[index]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }

    void choose(const QString &code)
    {
        const auto chosen = m_chosen;
        close();
        if (chosen)
            chosen(code);
    }

    QList<LanguageItem *> m_items;
    std::function<void(QString)> m_chosen;
};

// A button whose role the caller names; it can be pressed, and checked when checkable.
class PressableAccessible final : public QAccessibleWidget {
public:
    PressableAccessible(QAbstractButton *button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const auto *button = static_cast<const QAbstractButton *>(widget());
        state.checkable = button->isCheckable();
        state.checked = button->isChecked();
        if (role() == QAccessible::ButtonMenu)
            state.hasPopup = true;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction()) {
            static_cast<QAbstractButton *>(widget())->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *switcherAccessible(const QString &, QObject *object)
{
    if (auto *switcher = qobject_cast<LanguageSwitcher *>(object))
        return new PressableAccessible(switcher, QAccessible::ButtonMenu);
    if (auto *item = dynamic_cast<LanguageItem *>(object))
        return new PressableAccessible(item, QAccessible::MenuItem);
    if (auto *menu = dynamic_cast<LanguageMenu *>(object))
        return new QAccessibleWidget(menu, QAccessible::PopupMenu);
    return nullptr;
}

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(switcherAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

LanguageSwitcher::LanguageSwitcher(SettingsProvider &settings, QWidget *parent)
    : PressableButton(parent), m_settings(settings)
{
    installAccessibleFactory();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(shownCode());
    connect(this, &QAbstractButton::clicked, this, &LanguageSwitcher::openMenu);
    connect(&m_settings, &SettingsProvider::changed, this, &LanguageSwitcher::settingsChanged);
}

QString LanguageSwitcher::shownCode() const
{
    const QString language = m_settings.language();
    for (const Language &known : languages()) {
        if (known.code == language)
            return known.shown;
    }
    return QStringLiteral("EN");
}

QWidget *LanguageSwitcher::menu() const
{
    return m_menu;
}

QSize LanguageSwitcher::sizeHint() const
{
    const QFontMetricsF metrics(codeFont());
    const qreal content = kGlobeSize + kGlobeToCode + metrics.horizontalAdvance(shownCode()) + kArrowSize;
    const qreal rowHeight = qMax<qreal>(qMax(kGlobeSize, kArrowSize), metrics.height());
    return {int(std::ceil(2 + 2 * kPaddingHorizontal + content)),
            int(std::ceil(2 + 2 * kPaddingVertical + rowHeight))};
}

void LanguageSwitcher::openMenu()
{
    if (m_menu && m_menu->isVisible())
        return;
    auto *menu = new LanguageMenu(m_settings.language(), this, [this](QString code) { choose(code); });
    m_menu = menu;
    menu->showAt(this, showsKeyboardFocus());
}

void LanguageSwitcher::choose(const QString &code)
{
    saveLanguage(m_settings, code);
}

void LanguageSwitcher::settingsChanged()
{
    setAccessibleName(shownCode());
    if (auto *menu = static_cast<LanguageMenu *>(m_menu.data()))
        menu->setCurrent(m_settings.language());
    updateGeometry();
    update();
}

void LanguageSwitcher::paintEvent(QPaintEvent *)
{
    const AppColors palette = colors(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.border);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inside, palette.surface);
    if (underMouse() || isDown() || showsKeyboardFocus())
        painter.fillRect(inside, withOpacity(palette.textPrimary, kStateLayerOpacity));

    const qreal middle = height() / 2.0;
    qreal x = 1 + kPaddingHorizontal;
    paintIcon(painter, IconName::Globe, QRectF(x, middle - kGlobeSize / 2.0, kGlobeSize, kGlobeSize),
              palette.textSecondary);
    x += kGlobeSize + kGlobeToCode;

    const QFont font = codeFont();
    const QFontMetricsF metrics(font);
    const QString code = shownCode();
    painter.setFont(font);
    painter.setPen(palette.textPrimary);
    const qreal baseline = middle + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(x, baseline), code);
    x += metrics.horizontalAdvance(code);

    paintIcon(painter, IconName::MenuDown, QRectF(x, middle - kArrowSize / 2.0, kArrowSize, kArrowSize),
              palette.textMuted);
}

} // namespace morva
