#include "ui/controls/screen_scroll_area.h"

#include "ui/controls/slim_scroll_bar.h"

#include <QEvent>
#include <QScrollArea>

namespace morva {

namespace {

// Lays the slim bar over the right edge of the column instead of beside it:
// the column keeps its width and its centre whether or not it scrolls, and
// the bar lies over the column's side margin.
class ColumnScrollArea final : public QScrollArea {
public:
    explicit ColumnScrollArea(QWidget *parent) : QScrollArea(parent)
    {
        auto *bar = new SlimScrollBar(this);
        setVerticalScrollBar(bar);
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The area shows the bar (through the box that holds it) only while
        // there is something to scroll.
        if (watched == verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            const bool shown = event->type() == QEvent::Show;
            setViewportMargins(0, 0, shown ? -SlimScrollBar::kWidth : 0, 0);
            if (shown)
                verticalScrollBar()->parentWidget()->raise();
        }
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

QScrollArea *screenScrollArea(QWidget *parent)
{
    auto *area = new ColumnScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFocusPolicy(Qt::NoFocus);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

} // namespace morva
