#pragma once

#include "ui/screens/account/account_values.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace morva {

class ImageLoader;

// The square profile picture: `surface` filled and outlined in `border`; the
// picture scaled to cover the inside and cropped, or the letters in violet.
// While a picture loads, and when it fails, the square stays empty.
class AvatarSquare : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSize = 64;

    AvatarSquare(ImageLoader &loader, QWidget *parent = nullptr);

    // Starts loading the picture when the address is new; the same content again changes nothing.
    void setContent(const AvatarContent &content);
    const AvatarContent &content() const { return m_content; }
    // The loaded picture; null while loading, after a failure and without an address.
    const QImage &picture() const { return m_picture; }

    // The loader's answer for `url`; dropped when the avatar shows another address by now.
    void pictureArrived(const QUrl &url, const QImage &picture);

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ImageLoader &m_loader;
    AvatarContent m_content;
    QImage m_picture;
    QPixmap m_scaled; // the picture cropped to the inside at the current pixel ratio
};

// The usage bar: a `border` track 4 high with the used part in its colour.
class UsageBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 4;

    explicit UsageBar(QWidget *parent = nullptr);

    void setUsage(double fraction, const QColor &colour);
    double fraction() const { return m_fraction; }
    QColor colour() const { return m_colour; }

    QSize sizeHint() const override { return {100, kHeight}; }
    QSize minimumSizeHint() const override { return {0, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0;
    QColor m_colour;
};

// A panel of the account screen: `surface` filled, outlined 1 px in
// `border`, its content 18 inside the outline.
class AccountPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPadding = 18;

    explicit AccountPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace morva
