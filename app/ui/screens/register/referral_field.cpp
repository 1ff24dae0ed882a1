/*
 * Shows a link that swaps itself once for a text field and reports its own height to the
 * surrounding layout. reveal() creates the field, hides the link and starts the animation; each
 * animation step calls updateGeometry(), which makes the layout ask sizeHint() again. The height
 * therefore comes from sizeHint() alone, while place() gives both children their own full size
 * whatever the current height is.
 */
#include "ui/screens/register/referral_field.h"

#include "ui/animation/animation.h"
#include "ui/animation/interval.h"
#include "ui/controls/form_text_field.h"
#include "ui/controls/link_button.h"
#include "ui/theme/theme_context.h"

#include <cmath>

namespace morva {

namespace {

const QEasingCurve &growCurve()
{
    static const QEasingCurve curve = curves::easeOut();
    return curve;
}

} // namespace

ReferralField::ReferralField(QWidget *parent)
    : QWidget(parent)
    , m_link(new LinkButton(this))
    , m_grow(new Animation(kRevealDuration, Animation::Repeat::Once, this))
{
    // Fixed makes the layout take the height straight from sizeHint(), so the growth shows only
    // through that value.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_link->setLeadingIcon(IconName::Gift);
    connect(m_link, &LinkButton::clicked, this, &ReferralField::reveal);
    connect(m_grow, &Animation::valueChanged, this, [this] { updateGeometry(); });
    connect(m_grow, &Animation::finished, this, [this] { updateGeometry(); });
}

QString ReferralField::text() const
{
    return m_field != nullptr ? m_field->text() : QString();
}

void ReferralField::setLinkText(const QString &text)
{
    m_link->setLabel(text);
    updateGeometry();
}

void ReferralField::setHint(const QString &hint)
{
    m_hint = hint;
    if (m_field != nullptr)
        m_field->setHint(hint);
}

bool ReferralField::isRevealing() const
{
    return m_grow->isRunning();
}

void ReferralField::reveal()
{
    // The field is never taken away again, so a second call changes nothing and does not emit
    // revealed() twice.
    if (m_field != nullptr)
        return;
    // Read before hide(), because hiding a focused widget takes the focus away from it.
    const bool linkHadFocus = m_link->hasFocus();
    m_field = new FormTextField(IconName::Gift, FormTextField::Kind::text, this);
    m_field->setHint(m_hint);
    QLineEdit *input = m_field->input();
    // Steers an on-screen keyboard only; the code is sent as typed.
    input->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    setTabOrder(m_link, input);
    m_link->hide();
    // The new field needs a geometry now; resizeEvent() comes only when the size of this widget
    // changes.
    place();
    m_field->show();
    if (linkHadFocus)
        input->setFocus(Qt::OtherFocusReason);
    m_grow->start();
    updateGeometry();
    emit revealed();
}

int ReferralField::linkHeight() const
{
    return m_link->sizeHint().height();
}

int ReferralField::fieldHeight() const
{
    return m_field != nullptr ? m_field->sizeHint().height() : 0;
}

QSize ReferralField::sizeHint() const
{
    if (m_field == nullptr)
        return {m_link->sizeHint().width(), linkHeight()};
    int height = fieldHeight();
    if (m_grow->isRunning()) {
        const double t = growCurve().valueForProgress(m_grow->value());
        // Blends from link to field height: with 20 and 52 and t = 0.5 the result is 20 + 32 * 0.5
        // = 36.
        height = int(std::lround(linkHeight() + (fieldHeight() - linkHeight()) * t));
    }
    return {m_field->sizeHint().width(), height};
}

void ReferralField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ReferralField::place()
{
    // Anchored at the top: while the height grows the field is cut off below.
    m_link->setGeometry(0, 0, m_link->sizeHint().width(), linkHeight());
    if (m_field != nullptr)
        m_field->setGeometry(0, 0, width(), fieldHeight());
}

} // namespace morva
