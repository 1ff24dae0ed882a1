#pragma once

#include "ui/controls/pressable_button.h"
#include "ui/controls/themed_label.h"
#include "ui/theme/icon.h"

#include <QPointer>
#include <QWidget>

namespace morva {

class Animation;

// A section heading: the title upper-cased the same way in every language,
// 12, weight 600, letter spacing 1.0, muted, 20 from both edges with 16
// above and 8 below.
class SectionTitle : public ThemedLabel {
    Q_OBJECT

public:
    explicit SectionTitle(QWidget *parent = nullptr);
    // Shows `title` upper-cased.
    void setTitle(const QString &title);
};

// A one-pixel line in `border`, 20 in from the left and right edges.
class SectionDivider : public QWidget {
    Q_OBJECT

public:
    explicit SectionDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// What every settings row draws at its leading end: an icon (24), then the
// title (15) with an optional subtitle (12) below it, in the list-row padding.
struct RowLead {
    IconName icon;
    ThemedLabel::Colour iconColour;
    QString title;
    QString subtitle;
};

// A row with a control (or a text) at its trailing end. The row itself is
// not a button: the trailing control takes the input.
class SettingRow : public QWidget {
    Q_OBJECT

public:
    SettingRow(RowLead lead, QWidget *trailing, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    QWidget *trailing() const { return m_trailing; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void nameForAssistiveTechnology();

    RowLead m_lead;
    QWidget *m_trailing;
};

// A tappable row: icon, title and a chevron at the trailing end. A tap gives
// the usual touch feedback (the row lights up while pressed and fades after)
// and emits clicked(); nothing else happens unless the owner connects to it.
class ActionRow : public PressableButton {
    Q_OBJECT

public:
    ActionRow(IconName icon, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // The strength of the touch feedback now, 0 to 1.
    double feedback() const;

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const QRect &dirty) override;
    // Enter and Return press the row with its touch feedback.
    void keyPressEvent(QKeyEvent *event) override;

private:
    IconName m_icon;
    Animation *m_fade;
};

} // namespace morva
