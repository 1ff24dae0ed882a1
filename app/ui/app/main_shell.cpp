/*
 * Swaps screens in the top slot of a vertical layout above the bar, and turns a tapped entry's
 * index into its path, emitted as navigate; the tap itself swaps nothing here.
 */
#include "ui/app/main_shell.h"

#include "ui/app/bottom_navigation_bar.h"
#include "ui/app/locations.h"
#include "ui/app/redirect_rule.h"

#include <QVBoxLayout>

namespace morva {

MainShell::MainShell(QWidget *parent) : QWidget(parent), m_bar(new BottomNavigationBar(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    layout->addWidget(m_bar);
    connect(m_bar, &BottomNavigationBar::entryTapped, this,
            [this](int index) { emit navigate(QString::fromLatin1(paths::kShellEntries[std::size_t(index)])); });
}

void MainShell::setScreen(QWidget *screen, const QString &path)
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    if (m_screen) {
        layout->removeWidget(m_screen);
        // Deferred, because the old screen's own handler may have asked for this navigation and
        // still be running; hiding it takes it off the display meanwhile.
        m_screen->deleteLater();
        m_screen->hide();
    } else {
        delete layout->takeAt(0); // the stretch that stands in for the first screen
    }
    m_screen = screen;
    screen->setParent(this);
    layout->insertWidget(0, screen, 1);
    screen->show();
    m_bar->setCurrentIndex(shellIndexFor(path));
}

} // namespace morva
