#pragma once

#include <QWidget>

namespace morva {

// The last connection or subscription error, as a sentence in the user's
// language on a faint red box with a warning sign.
class ErrorBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPaddingHorizontal = 14;
    static constexpr int kPaddingVertical = 12;
    static constexpr int kIconSize = 20;
    static constexpr int kIconToText = 10;
    static constexpr double kFillOpacity = 0.10;
    static constexpr double kOutlineOpacity = 0.30;

    explicit ErrorBanner(QWidget *parent = nullptr);

    // The error code; the sentence follows the current language.
    void setCode(const QString &code);
    QString code() const { return m_code; }
    QString message() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRect _textRect(int width) const;

    QString m_code;
};

} // namespace morva
