#include "ui/controls/form_text_field.h"

#include "ui/controls/pressable_button.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"
#include "ui/theme/theme_selectors.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace morva {

namespace {

const FormTextFieldMetrics &sizes()
{
    return controlMetrics().formTextField;
}

// The style sheet's padding already keeps 16 from the edge; the icon box
// needs the rest.
int textInsetBesideIcon()
{
    return sizes().iconBox - 16;
}

QColor iconColour(const QWidget *widget)
{
    return appTheme(widget)->components().inputField.icon;
}

QRectF iconRect(const QRect &box)
{
    const double side = sizes().iconSize;
    return QRectF(box.center().x() + 0.5 - side / 2, box.center().y() + 0.5 - side / 2, side, side);
}

// The line edit paints its leading icon itself, so the icon follows the
// theme on every repaint without being rebuilt.
class IconLineEdit final : public QLineEdit {
public:
    IconLineEdit(IconName icon, QWidget *parent) : QLineEdit(parent), m_icon(icon) { }

    // A button kept at the end of the field.
    void setTrailing(QWidget *trailing)
    {
        m_trailing = trailing;
        placeTrailing();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLineEdit::resizeEvent(event);
        placeTrailing();
    }

    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect box(0, 0, sizes().iconBox, height());
        paintIcon(painter, m_icon, iconRect(box), iconColour(this));
    }

private:
    void placeTrailing()
    {
        if (m_trailing != nullptr)
            m_trailing->setGeometry(width() - sizes().iconBox, 0, sizes().iconBox, height());
    }

    IconName m_icon;
    QWidget *m_trailing = nullptr;
};

} // namespace

// The eye at the end of a password field: a struck-through eye while the
// text is hidden, an open one while it shows.
class VisibilityToggle final : public PressableButton {
public:
    explicit VisibilityToggle(QWidget *parent) : PressableButton(parent) { setCheckable(true); }

protected:
    void paintContent(QPainter &painter, const QRect &) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = iconColour(this);
        if (const double layer = stateLayerOpacity(); layer > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(replaceAlpha(colour, layer));
            const double d = sizes().eyeLayerDiameter;
            painter.drawEllipse(QRectF(width() / 2.0 - d / 2, height() / 2.0 - d / 2, d, d));
        }
        // Checked: the text shows.
        paintIcon(painter, isChecked() ? IconName::Eye : IconName::EyeOff, iconRect(rect()), colour);
    }
};

FormTextField::FormTextField(IconName leadingIcon, Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_input(new IconLineEdit(leadingIcon, this))
    , m_problem(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(sizes().problemGap);
    layout->addWidget(m_input);
    layout->addWidget(m_problem);

    m_input->setFixedHeight(sizes().height);
    m_input->setTextMargins(textInsetBesideIcon(), 0, kind == Kind::password ? textInsetBesideIcon() : 0, 0);

    m_problem->setContentsMargins(sizes().problemIndent, 0, sizes().problemIndent, 0);
    m_problem->setFont(appTheme(this)->font(TextRole::BodySmall));
    m_problem->setWordWrap(true);
    QPalette problemPalette = m_problem->palette();
    problemPalette.setColor(QPalette::WindowText, accent::red);
    m_problem->setPalette(problemPalette);
    m_problem->hide();

    if (kind == Kind::password) {
        m_toggle = new VisibilityToggle(m_input);
        static_cast<IconLineEdit *>(m_input)->setTrailing(m_toggle);
        connect(m_toggle, &QAbstractButton::clicked, this, [this] { setTextHidden(!m_textHidden); });
        setTextHidden(true);
    }
}

void FormTextField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && m_toggle != nullptr)
        m_toggle->update();
}

void FormTextField::setHint(const QString &hint)
{
    m_input->setPlaceholderText(hint);
    m_input->setAccessibleName(hint);
    // The eye has no text of its own; a screen reader hears it as a toggle of
    // the field it belongs to, checked while the text shows.
    if (m_toggle != nullptr)
        m_toggle->setAccessibleName(hint);
}

void FormTextField::setTextHidden(bool hidden)
{
    if (m_toggle == nullptr)
        return;
    const bool changed = hidden != m_textHidden;
    m_textHidden = hidden;
    m_input->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    m_toggle->setChecked(!hidden);
    if (changed)
        emit textHiddenChanged(hidden);
}

QAbstractButton *FormTextField::visibilityToggle() const
{
    return m_toggle;
}

void FormTextField::setProblem(const QString &message)
{
    m_problem->setText(message);
    m_problem->setVisible(!message.isEmpty());
    m_input->setAccessibleDescription(message);
    theme::setError(m_input, !message.isEmpty());
}

QString FormTextField::problem() const
{
    return m_problem->text();
}

} // namespace morva
