#include "ui/screens/auth/auth_page.h"

#include "ui/animation/animation.h"
#include "ui/animation/interval.h"
#include "ui/theme/theme_context.h"

#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace morva {

namespace {

const QColor kDarkPage{0x0A, 0x0D, 0x14};
const QColor kLightPage{0xF6, 0xF7, 0xFB};

const QEasingCurve &fadeCurve()
{
    static const QEasingCurve curve = curves::easeOut();
    return curve;
}

} // namespace

AuthPage::AuthPage(QWidget *parent, AnimationTicker *ticker)
    : QWidget(parent)
    , m_layer(new QWidget(this))
    , m_scroll(new QScrollArea(m_layer))
    , m_column(new QVBoxLayout)
    , m_fade(new Animation(kFadeDuration, Animation::Repeat::Once, this, ticker))
{
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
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

    if (animationsDisabled(this))
        return;
    m_effect = new QGraphicsOpacityEffect(m_layer);
    m_effect->setOpacity(0.0);
    m_layer->setGraphicsEffect(m_effect);
    connect(m_fade, &Animation::valueChanged, this, &AuthPage::applyFade);
    connect(m_fade, &Animation::finished, this, &AuthPage::endFade);
    m_fade->start();
}

double AuthPage::contentOpacity() const
{
    if (m_effect == nullptr)
        return 1.0;
    return fadeCurve().valueForProgress(m_fade->value());
}

bool AuthPage::isFading() const
{
    return m_effect != nullptr;
}

void AuthPage::applyFade()
{
    if (m_effect != nullptr)
        m_effect->setOpacity(contentOpacity());
}

void AuthPage::endFade()
{
    // Once faded in the layer draws directly again: an effect would repaint
    // the whole content for every frame of the orbit.
    m_layer->setGraphicsEffect(nullptr);
    m_effect = nullptr;
}

void AuthPage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), themeContext(this).dark ? kDarkPage : kLightPage);
}

void AuthPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_layer->setGeometry(rect());
    m_scroll->setGeometry(m_layer->rect());
    placeCornerWidgets();
}

} // namespace morva
