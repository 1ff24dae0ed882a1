#include "ui/screens/auth/auth_page.h"

#include "ui/animation/animation.h"
#include "ui/animation/interval.h"
#include "ui/controls/screen_scroll_area.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace morva {

namespace {

const QEasingCurve &fadeCurve()
{
    static const QEasingCurve curve = curves::easeOut();
    return curve;
}

QColor pageColour(const QWidget *widget)
{
    return appTheme(widget)->colorScheme().pageBackground;
}

} // namespace

// Over an opaque page of one colour, content at opacity a looks exactly like
// the content under a sheet of the page's colour at opacity 1 - a. The fade
// draws that sheet instead of passing the content through a graphics effect,
// which left parts of the window unflushed on screen while it ran.
class AuthPage::FadeVeil final : public QWidget {
public:
    explicit FadeVeil(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    void setCover(double cover)
    {
        if (cover == m_cover)
            return;
        m_cover = cover;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QColor colour = pageColour(this);
        colour.setAlphaF(float(m_cover));
        QPainter(this).fillRect(event->rect(), colour);
    }

private:
    double m_cover = 1.0;
};

AuthPage::AuthPage(QWidget *parent)
    : QWidget(parent)
    , m_layer(new QWidget(this))
    , m_scroll(screenScrollArea(m_layer))
    , m_column(new QVBoxLayout)
    , m_fade(new Animation(kFadeDuration, Animation::Repeat::Once, this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(kSideMargin, kVerticalMargin, kSideMargin, kVerticalMargin);
    outer->setSpacing(0);
    // Stretch above and below centres the column when the window is tall enough.
    outer->addStretch(1);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    outer->addLayout(m_column);
    outer->addStretch(1);
    m_scroll->setWidget(content);

    m_veil = new FadeVeil(this);
    m_veil->setGeometry(rect());
    m_veil->raise();
    connect(m_fade, &Animation::valueChanged, this, &AuthPage::applyFade);
    connect(m_fade, &Animation::finished, this, &AuthPage::endFade);
    m_fade->start();
}

double AuthPage::contentOpacity() const
{
    if (m_veil == nullptr)
        return 1.0;
    return fadeCurve().valueForProgress(m_fade->value());
}

bool AuthPage::isFading() const
{
    return m_veil != nullptr;
}

void AuthPage::applyFade()
{
    if (m_veil != nullptr)
        m_veil->setCover(1.0 - contentOpacity());
}

void AuthPage::endFade()
{
    // Gone once faded in, so the orbit's frames repaint nothing over it.
    delete m_veil;
    m_veil = nullptr;
}

void AuthPage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), pageColour(this));
}

void AuthPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_layer->setGeometry(rect());
    m_scroll->setGeometry(m_layer->rect());
    if (m_veil != nullptr)
        m_veil->setGeometry(rect());
    placeCornerWidgets();
}

} // namespace morva
