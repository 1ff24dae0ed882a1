#pragma once

#include "models/announcement.h"

#include <QImage>
#include <QPixmap>
#include "ui/controls/pressable_button.h"

namespace morva {

class ImageLoader;
class UrlLauncher;

// An announcement from the service: its picture (when it has one) above a
// row with an accent bar in the colour of its severity, its title and body,
// and an outward arrow when it links somewhere. Only a banner with a link
// can be tapped or focused; the tap opens the link in the browser.
class AnnouncementBanner : public PressableButton {
    Q_OBJECT

public:
    enum class Picture { none, loading, shown, failed };

    // Either service may be null: no picture is loaded, no link is opened.
    AnnouncementBanner(const Announcement &announcement, ImageLoader *images, UrlLauncher *opener,
                       QWidget *parent = nullptr);

    const Announcement &announcement() const { return m_announcement; }
    QColor accentColour() const;
    bool isTappable() const;
    bool hasTextRow() const;
    Picture picture() const { return m_picture; }
    // Where the picture (or its placeholder) is drawn; empty when there is none.
    QRect pictureRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const QRect &dirty) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void _open();
    void _onPicture(const QImage &image);
    int _pictureHeight(int width) const;
    int _textHeight(int width) const;
    int _textWidth(int width) const;

    Announcement m_announcement;
    UrlLauncher *m_opener;
    Picture m_picture = Picture::none;
    QImage m_image;
    QPixmap m_scaled;
};

} // namespace morva
