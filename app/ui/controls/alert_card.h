#pragma once

#include <QWidget>

class QAbstractButton;

namespace morva {

class DiamondIcon;

// The card of the error alert: a red strip, the error sign in a diamond, the
// title, the message and one full-width button. Its height follows its width.
class AlertCard : public QWidget {
    Q_OBJECT

public:
    AlertCard(const QString &title, const QString &message, const QString &buttonLabel, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QAbstractButton *button() const { return m_button; }
    DiamondIcon *icon() const { return m_icon; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // Where the title and the message are drawn, in card coordinates.
    QRect titleRect() const;
    QRect messageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Geometry {
        QRect icon;
        QRect title;
        QRect message;
        QRect button;
        int height = 0;
    };
    Geometry geometryFor(int width) const;

    QString m_title;
    QString m_message;
    DiamondIcon *m_icon;
    QAbstractButton *m_button;
};

} // namespace morva
