#include "ui/app/bottom_navigation_bar.h"

#include "ui/l10n/app_localizations.h"
#include "ui/theme/theme_context.h"

#include <QEvent>
#include <QFocusEvent>

#include <QHBoxLayout>
#include <QPainter>

namespace morva {

namespace {

constexpr int kIconSize = 24;

QColor unselectedColour(bool dark)
{
    return dark ? QColor(0x5C6576) : QColor(0x94A3B8);
}

} // namespace

NavigationEntry::NavigationEntry(IconName idle, IconName active, QWidget *parent)
    : QAbstractButton(parent)
    , m_idle(idle)
    , m_active(active)
{
    setCheckable(true);
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize NavigationEntry::sizeHint() const
{
    return {80, BottomNavigationBar::kHeight};
}

void NavigationEntry::paintEvent(QPaintEvent *)
{
    const ThemeContext theme = themeContext(this);
    const bool selected = isChecked();
    const QColor colour = selected ? accent::violet : unselectedColour(theme.dark);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF iconRect((width() - kIconSize) / 2.0, 7, kIconSize, kIconSize);
    paintIcon(painter, selected ? m_active : m_idle, iconRect, colour);

    QFont font = this->font();
    font.setPixelSize(11);
    font.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    if (theme.dark)
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(0, 34, width(), 16), Qt::AlignHCenter | Qt::AlignTop, text());

    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(accent::violet, 1));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void NavigationEntry::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

BottomNavigationBar::BottomNavigationBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    setAccessibleName(QStringLiteral("navigation"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const std::pair<IconName, IconName> icons[] = {
        {IconName::ShieldOutline, IconName::Shield},
        {IconName::ServerOutline, IconName::Server},
        {IconName::PersonOutline, IconName::Person},
        {IconName::CogOutline, IconName::Cog},
    };
    for (int i = 0; i < 4; ++i) {
        auto *entry = new NavigationEntry(icons[i].first, icons[i].second, this);
        connect(entry, &QAbstractButton::clicked, this, [this, i] { emit entryTapped(i); });
        layout->addWidget(entry, 1);
        m_entries << entry;
    }
    m_entries.first()->setChecked(true);
    retranslate();
}

void BottomNavigationBar::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    m_current = index;
    m_entries[index]->setChecked(true);
}

void BottomNavigationBar::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const QString labels[] = {texts.navHome(), texts.navServers(), texts.navAccount(), texts.navSettings()};
    for (int i = 0; i < m_entries.size(); ++i) {
        m_entries[i]->setText(labels[i]);
        m_entries[i]->setAccessibleName(labels[i]);
    }
}

void BottomNavigationBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void BottomNavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), themeContext(this).dark ? QColor(0x0A0D14) : QColor(0xFFFFFF));
}

} // namespace morva
