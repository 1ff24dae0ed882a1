#pragma once

#include <QWidget>

#include <chrono>

class QScrollArea;
class QVBoxLayout;

namespace morva {

class Animation;

// The frame of the sign-in and registration screens: no top bar, a column
// centred between 28 of margin on the page background, scrolling when the
// window is too short, and the whole content fading in over 800 ms
// (ease-out) when the screen opens. With reduced motion it shows at once.
class AuthPage : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFadeDuration{800};
    static constexpr int kSideMargin = 28;
    static constexpr int kVerticalMargin = 24;

    explicit AuthPage(QWidget *parent = nullptr);

    // The content's opacity: the fade's value through its curve.
    double contentOpacity() const;
    bool isFading() const;
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    // Where the screen's rows go, top to bottom.
    QVBoxLayout *column() const { return m_column; }
    // The faded layer over the whole page, for widgets placed at a corner.
    QWidget *layer() const { return m_layer; }
    // Called whenever the page changes size, to place corner widgets.
    virtual void placeCornerWidgets() { }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyFade();
    void endFade();

    QWidget *m_layer;
    QScrollArea *m_scroll;
    QVBoxLayout *m_column;
    Animation *m_fade;
    class FadeVeil;
    FadeVeil *m_veil = nullptr;
};

} // namespace morva
