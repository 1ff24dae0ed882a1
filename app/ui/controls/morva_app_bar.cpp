/*
 * Positions its children by hand instead of through a QLayout. The placement step centres the logo
 * and packs the actions against the right edge; it runs once in the constructor, then again on
 * each resize and layout request, so a changed size hint moves the children. The title has no
 * field of its own and lives as the logo's accessible name. Light colours are set on the bar
 * before it takes the actions in, so they are in place when those become its children.
 */
#include "ui/controls/morva_app_bar.h"

#include "ui/controls/accessibility.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace morva {

namespace {

// The full logo at the bar's logo height, scaled once per pixel ratio.
class BrandLogo final : public QWidget {
public:
    explicit BrandLogo(QWidget *parent) : QWidget(parent), m_source(MorvaAppBar::kLogoPath)
    {
        setAccessibleRole(this, QAccessible::Graphic);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(sizeHint());
    }

    QSize sizeHint() const override
    {
        // A missing image still gets a square of the logo height, and the division below never
        // meets a zero height.
        if (m_source.isNull())
            return {MorvaAppBar::kLogoHeight, MorvaAppBar::kLogoHeight};
        // The cast keeps the fraction: a 500 by 200 source gives 2.5, hence a logo of 80 by 32.
        const double aspect = double(m_source.width()) / m_source.height();
        return {int(std::lround(MorvaAppBar::kLogoHeight * aspect)), MorvaAppBar::kLogoHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_source.isNull())
            return;
        const qreal ratio = devicePixelRatioF();
        // The cached copy is rebuilt when the widget moves to a screen with another pixel ratio,
        // not on each paint.
        if (m_scaled.isNull() || !qFuzzyCompare(m_scaled.devicePixelRatio(), ratio)) {
            // Scaling goes to device pixels: 80 by 32 at ratio 1.5 becomes 120 by 48, which the
            // ratio set below makes draw at 80 by 32 again.
            const QSize pixels = (QSizeF(size()) * ratio).toSize();
            m_scaled = m_source.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            m_scaled.setDevicePixelRatio(ratio);
        }
        QPainter painter(this);
        const QSizeF drawn = m_scaled.deviceIndependentSize();
        painter.drawPixmap(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), m_scaled);
    }

private:
    QPixmap m_source;
    QPixmap m_scaled;
};

} // namespace

MorvaAppBar::MorvaAppBar(const QString &title, const QList<QWidget *> &actions, QWidget *parent) : QWidget(parent)
{
    setAccessibleRole(this, QAccessible::ToolBar);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);

    // The bar is light whatever the theme, so whatever sits on it draws as on a light page.
    ThemeContext light;
    light.colors = AppColors::light();
    light.dark = false;
    setThemeContext(this, light);

    QPalette fixed = palette();
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        fixed.setColor(role, fixedBar::background);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        fixed.setColor(role, fixedBar::foreground);
    setPalette(fixed);

    m_logo = new BrandLogo(this);
    m_logo->setAccessibleName(title);

    for (QWidget *action : actions) {
        if (action == nullptr)
            continue;
        // Changing the parent hides a widget, so it has to be shown again explicitly.
        action->setParent(this);
        action->show();
        m_actions.append(action);
    }
    placeChildren();
}

QString MorvaAppBar::title() const
{
    return m_logo->accessibleName();
}

void MorvaAppBar::setTitle(const QString &title)
{
    m_logo->setAccessibleName(title);
}

QList<QWidget *> MorvaAppBar::actions() const
{
    QList<QWidget *> present;
    // An action deleted elsewhere leaves a null pointer here, which is skipped rather than
    // removed.
    for (const QPointer<QWidget> &action : m_actions) {
        if (action)
            present.append(action);
    }
    return present;
}

QSize MorvaAppBar::sizeHint() const
{
    int width = m_logo->sizeHint().width();
    // Each action counts twice because the logo is centred: the room taken on the right must be
    // matched on the left. A logo of 80 and one action of 48 ask for 176.
    for (QWidget *action : actions())
        width += 2 * action->sizeHint().width();
    return {width, kHeight};
}

QSize MorvaAppBar::minimumSizeHint() const
{
    return {0, kHeight};
}

void MorvaAppBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), fixedBar::background);
    painter.fillRect(QRect(0, height() - 1, width(), 1), fixedBar::bottomBorder);
}

void MorvaAppBar::resizeEvent(QResizeEvent *)
{
    placeChildren();
}

bool MorvaAppBar::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        placeChildren();
    return QWidget::event(event);
}

void MorvaAppBar::placeChildren()
{
    const QSize logo = m_logo->sizeHint();
    m_logo->setGeometry((width() - logo.width()) / 2, (height() - logo.height()) / 2, logo.width(), logo.height());

    // The last action stands at the trailing edge, the others before it in order.
    const QList<QWidget *> present = actions();
    int right = width();
    for (auto it = present.crbegin(); it != present.crend(); ++it) {
        QWidget *action = *it;
        // Tests for explicit hiding, not visibility: before the bar is shown its children are not
        // visible yet, but still need their places.
        if (action->isHidden())
            continue;
        const QSize size = action->sizeHint()
                               .expandedTo(action->minimumSize())
                               .boundedTo(action->maximumSize())
                               .boundedTo(QSize(QWIDGETSIZE_MAX, height()));
        // In a bar 400 wide, a last action of 40 lands at 360 and one of 48 before it at 312.
        right -= size.width();
        action->setGeometry(right, (height() - size.height()) / 2, size.width(), size.height());
    }
}

} // namespace morva
