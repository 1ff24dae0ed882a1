#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace morva {

// The top bar of the main screens: the full logo centred, the screen's actions
// at the trailing end. Its colours stay the same in both themes; action
// controls placed in it see the light theme's colours, whose primary text is
// the bar's foreground.
class MorvaAppBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 56;
    static constexpr int kLogoHeight = 32;
    static inline const QString kLogoPath = QStringLiteral(":/assets/images/morva-logo-full.png");

    // `title` is not drawn: it names the logo for assistive technology.
    explicit MorvaAppBar(const QString &title, const QList<QWidget *> &actions = {}, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    QList<QWidget *> actions() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void placeChildren();

    QWidget *m_logo;
    QList<QPointer<QWidget>> m_actions;
};

} // namespace morva
