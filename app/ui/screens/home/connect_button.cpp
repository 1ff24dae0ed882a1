/*
 * Draws the connect button as a diamond with an icon or crest, a glow behind it and a label below.
 * A state change goes through setState, which updates the breathing animation, the label fade and
 * the picture in turn. The breathing animation alters only the glow's opacity, while the glow and
 * the diamond layers come from cached pixmaps that are rebuilt when their colour, content or pixel
 * ratio changes. The tap square and the label have separate rectangles and are repainted
 * independently.
 */
#include "ui/screens/home/connect_button.h"

#include "assets/brand_assets.h"
#include "ui/animation/animation.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/home/card_painting.h"
#include "ui/screens/home/connection_look.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QAccessible>
#include <QEvent>
#include <QPaintEvent>
#include <QRadialGradient>

#include <cmath>

namespace morva {

namespace {

const ConnectButtonMetrics &sizes()
{
    return controlMetrics().connectButton;
}

// A square of `side` turned by 45° about `centre`, its stroke inside the edge.
void paintDiamond(QPainter &painter, const QPointF &centre, qreal side, qreal stroke, const QColor &colour)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(45);
    // The pen is centred on the outline, so half the stroke falls outside the rectangle. With side
    // 100 and stroke 2, a square of 98 reaches exactly 100 once stroked.
    const qreal inner = side - stroke;
    painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(-inner / 2, -inner / 2, inner, inner));
    painter.restore();
}

} // namespace

ConnectButton::ConnectButton(QWidget *parent)
    : PressableButton(parent)
    , m_breathe(new Animation(2 * kBreatheHalf, Animation::Repeat::Forever, this))
    , m_labelFade(new Animation(kLabelFade, Animation::Repeat::Once, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is the same with or without a label, so a state change does not shift the layout.
    setFixedHeight(sizes().tapSide + sizes().labelGap + sizes().labelHeight);

    m_breathe->setSteps(kBreathSteps);
    connect(m_breathe, &Animation::valueChanged, this, &ConnectButton::_onBreathe);
    connect(m_labelFade, &Animation::valueChanged, this, [this] { update(labelRect()); });
    // An empty fading label is the sign that no fade is under way; labelFade and paintContent both
    // rely on it being cleared here.
    connect(m_labelFade, &Animation::finished, this, [this] {
        m_fadingLabel.clear();
        update(labelRect());
    });
    m_label = connectButtonLook(m_state, AppLocalizations::of(this), colors(this)).label;
    setAccessibleName(m_label);
}

void ConnectButton::setState(VpnState state)
{
    if (state == m_state)
        return;
    // The state is stored first because the two helpers below read it.
    m_state = state;
    _syncBreathe();
    _refreshLabel();
    // Repaints the diamond even when the label text is unchanged, as the icon or colour may still
    // differ.
    update(tapRect());
}

double ConnectButton::breathe() const
{
    if (!m_breathe->isRunning())
        return 0.0;
    // One run of the animation is the way up and the way back.
    const double value = m_breathe->value();
    // Folds the run into a rise and a fall: 0.25 and 0.75 both give 0.5, while 0.5 gives the peak
    // of 1.
    return value <= 0.5 ? 2.0 * value : 2.0 - 2.0 * value;
}

bool ConnectButton::isBreathing() const
{
    return m_breathe->isRunning() && !m_breathe->isStill();
}

int ConnectButton::glowLevel() const
{
    // An inactive state has level 0; an active one keeps at least the base glow, even when the
    // breath is at 0.
    return isActive(m_state) ? _levelFor(breathe()) : 0;
}

int ConnectButton::_levelFor(double breathe) const
{
    // Rounds the opacity to a whole step of 255. With a base of 0.2 and a breath of 0.4, the peak
    // is 0.6, or level 153.
    return int(std::lround(255.0 * (sizes().glowBase + sizes().glowBreath * breathe)));
}

double ConnectButton::labelFade() const
{
    return m_fadingLabel.isEmpty() ? 1.0 : m_labelFade->value();
}

QRect ConnectButton::tapRect() const
{
    // Centred across the width and flush with the top: a side of 200 in a width of 300 starts at x
    // 50.
    return QRect((width() - sizes().tapSide) / 2, 0, sizes().tapSide, sizes().tapSide);
}

QRect ConnectButton::labelRect() const
{
    return QRect(0, sizes().tapSide + sizes().labelGap, width(), sizes().labelHeight);
}

QSize ConnectButton::sizeHint() const
{
    return {sizes().tapSide, sizes().tapSide + sizes().labelGap + sizes().labelHeight};
}

QSize ConnectButton::minimumSizeHint() const
{
    return sizeHint();
}

void ConnectButton::_syncBreathe()
{
    const bool breathing = isActive(m_state);
    // Starting only when not already running lets the breath continue unbroken when one active
    // state follows another.
    if (breathing && !m_breathe->isRunning()) {
        m_breathe->start();
    } else if (!breathing && m_breathe->isRunning()) {
        m_breathe->stop();
    }
    // Painting uses the stored level, so it must be refreshed here; waiting for the next frame
    // would paint the new state with the old glow.
    m_glowLevel = glowLevel();
}

void ConnectButton::_onBreathe()
{
    // The glow is drawn in steps of 1/255; a frame that would draw the same
    // pixels costs nothing.
    const int level = glowLevel();
    if (level == m_glowLevel)
        return;
    m_glowLevel = level;
    update(tapRect());
}

// Starts a cross-fade when the wording changes, whether through a new state or a new language. The
// current label becomes the outgoing one and replaces any label still fading from an earlier
// change.
void ConnectButton::_refreshLabel()
{
    const QString label = connectButtonLook(m_state, AppLocalizations::of(this), colors(this)).label;
    const VpnState previous = m_labelState;
    // Recorded before the early return, so when two states share a label, a later fade takes its
    // outgoing colour from the more recent of them.
    m_labelState = m_state;
    if (label == m_label)
        return;
    setAccessibleName(label);
    m_fadingLabel = m_label;
    m_fadingState = previous;
    m_label = label;
    m_labelFade->start();
    update(labelRect());
}

// The whole tap square responds, including the corners outside the diamond, but the label below
// does not.
bool ConnectButton::hitButton(const QPoint &pos) const
{
    return tapRect().contains(pos);
}

void ConnectButton::changeEvent(QEvent *event)
{
    PressableButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _refreshLabel();
}

void ConnectButton::showEvent(QShowEvent *event)
{
    PressableButton::showEvent(event);
    // Runs on the first show only. The label is replaced outright and any fade is dropped, so the
    // button does not open by fading from the text chosen at construction.
    if (!m_shown) {
        // Made before it joined its window: the label now speaks the window's language.
        m_shown = true;
        m_label = connectButtonLook(m_state, AppLocalizations::of(this), colors(this)).label;
        m_labelState = m_state;
        m_fadingLabel.clear();
        m_labelFade->stop();
        setAccessibleName(m_label);
    }
}

void ConnectButton::focusInEvent(QFocusEvent *event)
{
    PressableButton::focusInEvent(event);
    update(tapRect());
}

void ConnectButton::focusOutEvent(QFocusEvent *event)
{
    PressableButton::focusOutEvent(event);
    update(tapRect());
}

// Returns the glow pixmap, rebuilt only when the colour or the size in pixels changes. Breathing
// is kept out of the cache on purpose: baking the opacity in would mean a new gradient at each
// level. The reference points to the member, so its content changes with the next rebuild.
const QPixmap &ConnectButton::_glow(const QColor &frame, qreal ratio)
{
    const QRgb colour = frame.rgba();
    // Rounds up so that a fractional ratio still covers the square: 161 at 1.25 is 201.25 and
    // becomes 202 pixels.
    const int pixels = int(std::ceil(sizes().tapSide * ratio));
    if (!m_glowCache.isNull() && m_glowCacheColour == colour && m_glowCache.width() == pixels)
        return m_glowCache;

    // The gradient at full strength; each frame draws it at the breathing opacity.
    m_glowCache = QPixmap(pixels, pixels);
    m_glowCache.setDevicePixelRatio(ratio);
    m_glowCache.fill(Qt::transparent);
    QPainter painter(&m_glowCache);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(sizes().tapSide / 2.0, sizes().tapSide / 2.0);
    QRadialGradient gradient(centre, sizes().tapSide / 2.0);
    gradient.setColorAt(0.0, frame);
    gradient.setColorAt(1.0, replaceAlpha(frame, 0.0));
    painter.fillRect(QRectF(0, 0, sizes().tapSide, sizes().tapSide), gradient);
    m_glowCacheColour = colour;
    return m_glowCache;
}

const QPixmap &ConnectButton::_layers(VpnState state, const QColor &frame, qreal ratio)
{
    const ConnectButtonLook look = connectButtonLook(state, AppLocalizations::of(this), colors(this));
    // The key holds what the picture is drawn from: the icon (-1 stands for the crest), the frame
    // colour and the ratio. States that agree on these share one pixmap. Anything new that varies
    // the drawing must join the key, or a stale picture stays on screen.
    const QString key = QStringLiteral("%1/%2/%3").arg(look.icon ? int(*look.icon) : -1).arg(frame.rgba()).arg(ratio);
    if (!m_layersCache.isNull() && key == m_layersCacheKey)
        return m_layersCache;

    const int pixels = int(std::ceil(sizes().tapSide * ratio));
    m_layersCache = QPixmap(pixels, pixels);
    m_layersCache.setDevicePixelRatio(ratio);
    m_layersCache.fill(Qt::transparent);
    QPainter painter(&m_layersCache);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QPointF centre(sizes().tapSide / 2.0, sizes().tapSide / 2.0);
    paintDiamond(painter, centre, sizes().outerSide, sizes().outerStroke, frame);
    paintDiamond(painter, centre, sizes().innerSide, sizes().innerStroke, replaceAlpha(frame, sizes().innerOpacity));

    if (look.icon) {
        const QRectF box(centre.x() - sizes().iconSize / 2.0, centre.y() - sizes().iconSize / 2.0, sizes().iconSize,
                         sizes().iconSize);
        paintIcon(painter, *look.icon, box, frame);
    } else {
        const QSize source = assets::artworkSize(assets::kCrest);
        // An empty size is skipped, which also keeps the division by the height below from meeting
        // zero.
        if (!source.isEmpty()) {
            // The height is fixed and the width follows the artwork's shape: a source of 200 by
            // 300 at a height of 60 is 40 wide.
            const qreal width = qreal(sizes().crestHeight) * source.width() / source.height();
            QImage crest
                = assets::readArtwork(assets::kCrest, QSizeF(width * ratio, sizes().crestHeight * ratio).toSize());
            // The artwork was read in device pixels, so it is marked with the ratio to match the
            // logical size it is drawn at.
            crest.setDevicePixelRatio(ratio);
            painter.drawImage(
                QRectF(centre.x() - width / 2, centre.y() - sizes().crestHeight / 2.0, width, sizes().crestHeight),
                crest);
        }
    }
    m_layersCacheKey = key;
    return m_layersCache;
}

void ConnectButton::paintContent(QPainter &painter, const QRect &dirty)
{
    const auto theme = appTheme(this);
    const AppColors &palette = theme->colors();
    const ConnectButtonLook look = connectButtonLook(m_state, AppLocalizations::of(this), palette);
    const qreal ratio = devicePixelRatioF();
    const QRect tap = tapRect();

    // A breathing frame marks only the tap square and a fade frame only the label, so each part is
    // skipped when the other alone is dirty.
    if (dirty.intersects(tap)) {
        if (look.glows) {
            // Uses the stored level that _onBreathe compares against, so a frame skipped there
            // would indeed have looked the same.
            painter.setOpacity(m_glowLevel / 255.0);
            painter.drawPixmap(tap.topLeft(), _glow(look.frame, ratio));
            // Full opacity must return before the tint and the diamond are drawn, or they would
            // breathe with the glow.
            painter.setOpacity(1.0);
        }
        // The tint is a filled square turned like the outer diamond, laid over the glow and under
        // the strokes and icon.
        if (const double layer = stateLayerOpacity(); layer > 0) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(QRectF(tap).center());
            painter.rotate(45);
            painter.fillRect(
                QRectF(-sizes().outerSide / 2, -sizes().outerSide / 2, sizes().outerSide, sizes().outerSide),
                replaceAlpha(look.frame, layer));
            painter.restore();
        }
        painter.drawPixmap(tap.topLeft(), _layers(m_state, look.frame, ratio));
    }

    const QRect label = labelRect();
    if (!dirty.intersects(label))
        return;
    painter.setFont(theme->font(TextRole::ConnectLabel));
    painter.setPen(look.labelColour);
    const double fade = labelFade();
    if (!m_fadingLabel.isEmpty()) {
        // The outgoing label keeps the colour of the state it belonged to.
        painter.setPen(connectButtonLook(m_fadingState, AppLocalizations::of(this), palette).labelColour);
        painter.setOpacity(1.0 - fade);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_fadingLabel);
        painter.setPen(look.labelColour);
    }
    // The two labels cross over in the same place: at a fade of 0.25 the old one is drawn at 0.75
    // and the new one at 0.25. Without a fade the value is 1 and only the current label shows.
    painter.setOpacity(fade);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
}

} // namespace morva
