#pragma once

#include <QWidget>

#include <chrono>

namespace morva {

class Animation;
// Holds one widget and opens to its height, or closes, over a short ease-out
// rather than at once, so that what lies below moves smoothly. `gap` more
// pixels under the widget open and close with it: the space a column puts
// after it, which would otherwise appear at once. Closed, it is hidden; with
// reduced motion it opens and closes at once.
class HeightReveal : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDuration{250};

    HeightReveal(QWidget *content, int gap, QWidget *parent = nullptr);

    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    // 0 closed, 1 open, in between while moving.
    double openness() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeContent();
    void settle();

    QWidget *m_content;
    const int m_gap;
    Animation *m_motion;
    bool m_open = false;
    double m_from = 0.0;
};

} // namespace morva
