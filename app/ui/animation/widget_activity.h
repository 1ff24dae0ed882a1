#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace morva {

// Tells whether a widget can be seen at all: it is visible, and its window is
// neither hidden, minimised nor, once it has been drawn, unexposed again
// (unmapped by the window system). Animations pause while it cannot.
class WidgetActivity : public QObject {
    Q_OBJECT

public:
    explicit WidgetActivity(QWidget *widget);

    bool isActive() const { return m_active; }

signals:
    void activeChanged(bool active);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool computeActive() const;
    void followWindow();
    void refresh();

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    QMetaObject::Connection m_handleConnection;
    bool m_handleExposed = false; // the window system has drawn m_handle at least once
    bool m_active = false;
};

} // namespace morva
