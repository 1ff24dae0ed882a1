#pragma once

#include "ui/theme/icon.h"

#include <QWidget>

#include <functional>

namespace morva {

class AppLocalizations;

// One figure of the statistics row: an icon, the value and its label, centred
// on a card.
class StatTile : public QWidget {
    Q_OBJECT

public:
    using LabelText = std::function<QString(const AppLocalizations &)>;

    // The label is read in the current language whenever it is drawn.
    StatTile(IconName icon, LabelText label, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const { return m_value; }
    QString label() const;
    IconName iconName() const { return m_icon; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _name();

    IconName m_icon;
    LabelText m_label;
    QString m_value;
};

} // namespace morva
