#pragma once

#include <QWidget>

namespace morva {

// The last connection or subscription error, as a sentence in the user's
// language on a faint red box with a warning sign.
class ErrorBanner : public QWidget {
    Q_OBJECT

public:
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
