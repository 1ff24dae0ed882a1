/*
 * Sets up the list widget of the servers screen and tells keyboard use from mouse use. Clicks and
 * a plain Enter both end in picked(), and the receiver decides what a picked row means. Key
 * presses, mouse presses and focus changes pass through setKeyboardFocus(), whose flag says
 * whether the current row is to be marked.
 */
#include "ui/screens/servers/server_list_view.h"

#include "ui/controls/keyboard_focus.h"
#include "ui/controls/slim_scroll_bar.h"
#include "ui/screens/servers/server_list_delegate.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>

namespace morva {

namespace {

constexpr int kWheelStep = 24;

} // namespace

ServerListView::ServerListView(QWidget *parent) : QListView(parent)
{
    setItemDelegate(new ServerListDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row, the title's included, has the same height, so a new search
    // result is laid out without asking the delegate about each row.
    setUniformItemSizes(true);
    setVerticalScrollBar(new SlimScrollBar(this));
    // The step belongs to the scroll bar, so it is set after the new bar is installed. With the
    // usual three lines per wheel notch, one notch moves 3 * 24 = 72 pixels.
    verticalScrollBar()->setSingleStep(kWheelStep);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    // The page shows through: the rows draw no background of their own.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    connect(this, &QAbstractItemView::clicked, this, &ServerListView::picked);
}

void ServerListView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        const QModelIndex current = currentIndex();
        if (current.isValid()) {
            event->accept();
            emit picked(current);
            return;
        }
    }
    // Set before the base class moves the current row, so the new row is already painted as
    // marked.
    setKeyboardFocus(true);
    QListView::keyPressEvent(event);
}

void ServerListView::mousePressEvent(QMouseEvent *event)
{
    setKeyboardFocus(false);
    QListView::mousePressEvent(event);
}

void ServerListView::focusInEvent(QFocusEvent *event)
{
    setKeyboardFocus(focusCameFromKeyboard(this, event->reason()));
    QListView::focusInEvent(event);
}

void ServerListView::focusOutEvent(QFocusEvent *event)
{
    setKeyboardFocus(false);
    QListView::focusOutEvent(event);
}

// Only the current row depends on the flag, so that row alone is repainted, and nothing happens
// when the flag stays the same.
void ServerListView::setKeyboardFocus(bool keyboard)
{
    if (keyboard == m_keyboardFocus)
        return;
    m_keyboardFocus = keyboard;
    if (currentIndex().isValid())
        update(currentIndex());
}

} // namespace morva
