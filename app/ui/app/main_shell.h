#pragma once

#include <QPointer>
#include <QWidget>

namespace morva {

class BottomNavigationBar;

// The frame of the four main screens: the current screen above the
// navigation bar.
class MainShell : public QWidget {
    Q_OBJECT

public:
    explicit MainShell(QWidget *parent = nullptr);

    // Shows `screen` (taking it over) for the location `path`; the previous screen goes.
    void setScreen(QWidget *screen, const QString &path);
    QWidget *screen() const { return m_screen; }
    BottomNavigationBar *navigationBar() const { return m_bar; }

signals:
    // The user tapped an entry; also when it is the current one.
    void navigate(const QString &path);

private:
    QPointer<QWidget> m_screen;
    BottomNavigationBar *m_bar;
};

} // namespace morva
