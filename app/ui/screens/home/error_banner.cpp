/*
 * Shows an error code as a wrapped sentence beside an icon on a red card whose height follows its
 * width. The code is stored and the sentence looked up at each use, so a language change needs a
 * new accessible name and layout but no new code. Measuring and painting both go through
 * _textRect(), which keeps the reserved height in step with the drawn text.
 */
#include "ui/screens/home/error_banner.h"

#include "ui/formatters/error_messages.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/home/card_painting.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/icon.h"
#include "ui/theme/theme_context.h"

#include <QEvent>
#include <QFontMetrics>

namespace morva {

namespace {

const ErrorBannerMetrics &sizes()
{
    return controlMetrics().errorBanner;
}

// Shared by measuring and drawing: with different flags the text could wrap into more lines than
// the height allows for.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

QFont messageFont(const QWidget *widget)
{
    return appTheme(widget)->font(TextRole::Caption);
}

} // namespace

ErrorBanner::ErrorBanner(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ErrorBanner::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    setAccessibleName(message());
    // Another sentence may wrap into another number of lines, so the layout has to ask for the
    // height again.
    updateGeometry();
    update();
}

QString ErrorBanner::message() const
{
    return vpnErrorMessage(AppLocalizations::of(this), m_code);
}

QRect ErrorBanner::_textRect(int width) const
{
    const int left = sizes().paddingHorizontal + sizes().iconSize + sizes().iconToText;
    // At least 1, so that a banner narrower than its paddings and icon still measures with a valid
    // width.
    const int textWidth = qMax(1, width - left - sizes().paddingHorizontal);
    const QRect bounds
        = QFontMetrics(messageFont(this)).boundingRect(QRect(0, 0, textWidth, 10000), kTextFlags, message());
    // A short sentence still gets the icon's height: text 16 high beside an icon of 20 gives 20,
    // and the text is centred in it.
    const int height = qMax(sizes().iconSize, bounds.height());
    return QRect(left, sizes().paddingVertical, textWidth, height);
}

int ErrorBanner::heightForWidth(int width) const
{
    return _textRect(width).height() + 2 * sizes().paddingVertical;
}

QSize ErrorBanner::sizeHint() const
{
    const int width = qMax(200, this->width());
    return {width, heightForWidth(width)};
}

void ErrorBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setAccessibleName(message());
        updateGeometry();
    }
}

void ErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCard(painter, rect(), replaceAlpha(accent::red, sizes().fillOpacity),
              replaceAlpha(accent::red, sizes().outlineOpacity));
    painter.setRenderHint(QPainter::Antialiasing);

    const QRect text = _textRect(width());
    // QRect::center() gives a whole pixel, and the half moves to that pixel's middle: a text area
    // from 10 with height 21 has its centre at 20, so the icon is centred on 20.5.
    paintIcon(painter, IconName::Alert,
              QRectF(sizes().paddingHorizontal, text.center().y() + 0.5 - sizes().iconSize / 2.0, sizes().iconSize,
                     sizes().iconSize),
              accent::red);
    painter.setFont(messageFont(this));
    painter.setPen(accent::red);
    painter.drawText(text, kTextFlags, message());
}

} // namespace morva
