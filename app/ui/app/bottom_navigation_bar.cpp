/*
 * Shows a row of four checkable entries, one selected at a time, and reports a tap as the entry's
 * index through entryTapped(). The entries are built in the constructor in a fixed order that the
 * icons, the labels and the reported index share. setCurrentIndex() moves the selection from
 * outside, and a language change renews the labels.
 */
#include "ui/app/bottom_navigation_bar.h"

#include "ui/l10n/app_localizations.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QEvent>

#include <QHBoxLayout>
#include <QPainter>

namespace morva {

NavigationEntry::NavigationEntry(IconName idle, IconName active, QWidget *parent)
    : PressableButton(parent)
    , m_idle(idle)
    , m_active(active)
{
    setCheckable(true);
    // Exclusive among buttons of the same parent, so checking one entry unchecks the others; the
    // bar therefore creates them all as its own children.
    setAutoExclusive(true);
    setAccessibleRole(QAccessible::PageTab);
}

QSize NavigationEntry::sizeHint() const
{
    return {controlMetrics().navigationEntry.width, BottomNavigationBar::kHeight};
}

void NavigationEntry::paintContent(QPainter &painter, const QRect &)
{
    const auto theme = appTheme(this);
    const NavigationBarStyle &bar = theme->components().navigationBar;
    const bool selected = isChecked();
    const QColor colour = selected ? bar.selected : bar.unselected;

    // The state layer lies under the icon and the label, in the colour they use, so it follows the
    // selection.
    painter.fillRect(rect(), replaceAlpha(colour, stateLayerOpacity()));
    painter.setRenderHint(QPainter::Antialiasing);
    const NavigationEntryMetrics &metrics = controlMetrics().navigationEntry;
    const double icon = metrics.iconSize;
    const QRectF iconRect((width() - icon) / 2.0, metrics.iconTop, icon, icon);
    paintIcon(painter, selected ? m_active : m_idle, iconRect, colour);

    painter.setFont(theme->font(selected ? TextRole::NavigationLabelSelected : TextRole::NavigationLabel));
    painter.setPen(colour);
    painter.drawText(QRectF(0, metrics.labelTop, width(), metrics.labelHeight), Qt::AlignHCenter | Qt::AlignTop,
                     text());
}

BottomNavigationBar::BottomNavigationBar(QWidget *parent) : QWidget(parent)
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
        // The index is captured by value, since each entry has to report its own after the loop
        // has ended.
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
    // setChecked() does not emit clicked(), so a selection made here is not reported as a tap.
    m_entries[index]->setChecked(true);
}

void BottomNavigationBar::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Same order as the icons in the constructor: a new entry needs its place in both, and in the
    // loop count there.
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
    painter.fillRect(rect(), appTheme(this)->components().navigationBar.background);
}

} // namespace morva
