/*
 * Provides the pieces a settings list is stacked from: headings, divider lines, rows that hold a
 * control and rows that can be tapped. Both kinds of row paint their icon and text through
 * paintLead(), which receives the area left once padding and trailing part are taken off. A
 * SettingRow positions its trailing child by hand at that child's size hint, and paintEvent()
 * subtracts the same hint so that text and control stay apart. An ActionRow is itself the button,
 * and its highlight comes from feedback(), which a one-shot animation fades out after the release.
 */
#include "ui/screens/settings/settings_rows.h"

#include "ui/animation/animation.h"
#include "ui/formatters/letter_case.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include <chrono>

namespace morva {

namespace {

constexpr std::chrono::milliseconds kFeedbackFade{250};

const SettingRowMetrics &sizes()
{
    return controlMetrics().settingRow;
}

// Paints icon, title and subtitle in `area` (the row less its padding and trailing part).
void paintLead(QPainter &painter, const QWidget *row, const QRect &area, IconName icon, const QColor &iconColour,
               const QString &title, const QString &subtitle)
{
    const QRectF iconRect(area.left(), area.top() + (area.height() - sizes().iconSize) / 2.0, sizes().iconSize,
                          sizes().iconSize);
    paintIcon(painter, icon, iconRect, iconColour);

    const int textLeft = area.left() + sizes().iconSize + sizes().iconToTitle;
    // QRect::right() is left + width - 1, hence the + 1. An area at 20 that is 300 wide has
    // right() 319, so text starting at 60 gets 320 - 60 = 260. A row too narrow for any text gets
    // 0 instead of a negative width.
    const int textWidth = qMax(0, area.right() + 1 - textLeft);
    const std::shared_ptr<const AppTheme> theme = appTheme(row);
    const QColor titleColour = theme->components().listRow.text;

    const QFont titleFont = theme->font(TextRole::RowTitle);
    const QFontMetrics titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(titleColour);
    // Without a subtitle the title is centred over the full height. ActionRow passes an empty
    // subtitle and so takes this path.
    if (subtitle.isEmpty()) {
        painter.drawText(QRect(textLeft, area.top(), textWidth, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(title, Qt::ElideRight, textWidth));
        return;
    }
    const QFont subtitleFont = theme->font(TextRole::BodySmall);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // Title and subtitle are centred as one block with 2 pixels between them. With line heights 18
    // and 15 the block is 35; in an area 64 high it starts at (64 - 35) / 2 = 14 and the subtitle
    // at 14 + 18 + 2 = 34.
    const int block = titleMetrics.height() + 2 + subtitleMetrics.height();
    const int top = area.top() + (area.height() - block) / 2;
    painter.drawText(QRect(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(title, Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(colors(row).textSecondary);
    painter.drawText(QRect(textLeft, top + titleMetrics.height() + 2, textWidth, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, subtitleMetrics.elidedText(subtitle, Qt::ElideRight, textWidth));
}

} // namespace

SectionTitle::SectionTitle(QWidget *parent) : ThemedLabel(TextRole::SectionHeading, tone::muted(), parent)
{
    setContentsMargins(20, 16, 20, 8);
}

void SectionTitle::setTitle(const QString &title)
{
    setTextIfChanged(upperCaseInvariant(title));
}

SectionDivider::SectionDivider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SectionDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int inset = sizes().dividerInset;
    // A widget narrower than both insets together gets a line of width 0.
    painter.fillRect(QRect(inset, 0, qMax(0, width() - 2 * inset), 1), colors(this).border);
}

SettingRow::SettingRow(RowLead lead, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
    , m_lead(std::move(lead))
    , m_trailing(trailing)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_lead.subtitle.isEmpty() ? sizes().height : sizes().heightWithSubtitle);
    // The row becomes the Qt parent and so the owner of the trailing widget, which is deleted with
    // it. Its position is set later, from resizeEvent().
    if (m_trailing)
        m_trailing->setParent(this);
    nameForAssistiveTechnology();
}

// A row whose trailing control takes the focus leaves the name to that
// control; a screen reader would otherwise say the title twice.
void SettingRow::nameForAssistiveTechnology()
{
    // The focus policy is read only when this runs, so it has to be set on the control before the
    // row is built. A plain container that keeps QWidget's default NoFocus, such as
    // SegmentedControl, leaves the row to speak the title itself.
    const bool controlNamesItself = m_trailing && m_trailing->focusPolicy() != Qt::NoFocus;
    setAccessibleName(controlNamesItself ? QString() : m_lead.title);
    setAccessibleDescription(controlNamesItself ? QString() : m_lead.subtitle);
}

void SettingRow::setTitle(const QString &title)
{
    if (title == m_lead.title)
        return;
    m_lead.title = title;
    nameForAssistiveTechnology();
    update();
}

void SettingRow::setSubtitle(const QString &subtitle)
{
    if (subtitle == m_lead.subtitle)
        return;
    m_lead.subtitle = subtitle;
    nameForAssistiveTechnology();
    // Going between an empty and a non-empty subtitle switches the row between its two heights,
    // and the resize that follows centres the trailing widget again through place().
    setFixedHeight(m_lead.subtitle.isEmpty() ? sizes().height : sizes().heightWithSubtitle);
    update();
}

void SettingRow::place()
{
    if (!m_trailing)
        return;
    const QSize size = m_trailing->sizeHint();
    // Aligned to the right padding and centred vertically: in a row 400 wide with padding 20, a
    // control 50 wide lands at x = 330.
    m_trailing->setGeometry(width() - sizes().paddingHorizontal - size.width(), (height() - size.height()) / 2,
                            size.width(), size.height());
}

void SettingRow::resizeEvent(QResizeEvent *)
{
    place();
}

void SettingRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Finds where the text has to stop: for a row 400 wide, padding 20, a control 50 wide and a
    // gap of 12, right is 318 and the lead area is 298 wide.
    int right = width() - sizes().paddingHorizontal;
    if (m_trailing)
        right -= m_trailing->sizeHint().width() + sizes().titleToTrailing;
    const QRect area(sizes().paddingHorizontal, 0, qMax(0, right - sizes().paddingHorizontal), height());
    paintLead(painter, this, area, m_lead.icon, m_lead.iconColour(this), m_lead.title, m_lead.subtitle);
}

ActionRow::ActionRow(IconName icon, QWidget *parent)
    : PressableButton(parent)
    , m_icon(icon)
    , m_fade(new Animation(kFeedbackFade, Animation::Repeat::Once, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizes().height);
    // Each animation step repaints the row; feedback() then reads the new value. The empty
    // qOverload picks the update() that takes no arguments.
    connect(m_fade, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, [this] { m_fade->start(); });
}

void ActionRow::setTitle(const QString &title)
{
    if (title == text())
        return;
    // The button's own text is the only store for the title; paintContent() reads it back through
    // text().
    setText(title);
    setAccessibleName(title);
}

double ActionRow::feedback() const
{
    // Checked before the animation, so pressing again during a fade shows full strength at once.
    // After the release the strength is the rest of the fade: an animation value of 0.25 gives
    // 0.75.
    if (isDown())
        return 1.0;
    if (m_fade->isRunning())
        return 1.0 - m_fade->value();
    return 0.0;
}

QSize ActionRow::sizeHint() const
{
    return {200, sizes().height};
}

void ActionRow::paintContent(QPainter &painter, const QRect &)
{
    const auto theme = appTheme(this);
    const AppColors &palette = theme->colors();
    // The press fades out after the release instead of vanishing.
    const double layer = qMax(theme->components().stateLayer.pressed * feedback(), stateLayerOpacity());
    // Taking the larger opacity keeps the fade from dipping below the ordinary state layer: a
    // pressed opacity of 0.12 at half strength is 0.06, which gives way to a state layer of 0.08.
    painter.fillRect(rect(), replaceAlpha(palette.textPrimary, layer));

    const int padding = sizes().paddingHorizontal;
    const double chevronSize = sizes().chevronSize;
    const QRectF chevron(width() - padding - chevronSize, (height() - chevronSize) / 2.0, chevronSize, chevronSize);
    paintIcon(painter, IconName::ChevronRight, chevron, palette.textMuted);
    const int right = int(chevron.left()) - sizes().titleToTrailing;
    paintLead(painter, this, QRect(padding, 0, qMax(0, right - padding), height()), m_icon,
              appTheme(this)->components().listRow.icon, text(), QString());
}

void ActionRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QAbstractButton does not click on Enter or Return by itself. animateClick() holds the
        // button down briefly and then releases it, so feedback() and the fade work as they do for
        // a tap, and clicked() is emitted at the end.
        animateClick();
        return;
    }
    PressableButton::keyPressEvent(event);
}

} // namespace morva
