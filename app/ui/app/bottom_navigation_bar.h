#pragma once

#include "ui/controls/pressable_button.h"
#include "ui/theme/icon.h"

#include <QList>
#include <QWidget>

namespace morva {

// One entry of the bar: an icon over a label, outlined when idle and filled
// when selected.
class NavigationEntry : public PressableButton {
    Q_OBJECT

public:
    NavigationEntry(IconName idle, IconName active, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const QRect &dirty) override;

private:
    IconName m_idle;
    IconName m_active;
};

// The shell's fixed bar of four entries. Emits entryTapped also for the entry
// that is already selected.
class BottomNavigationBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 56;

    explicit BottomNavigationBar(QWidget *parent = nullptr);

    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    NavigationEntry *entry(int index) const { return m_entries.value(index); }

signals:
    void entryTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QList<NavigationEntry *> m_entries;
    int m_current = 0;
};

} // namespace morva
