#pragma once

#include <QWidget>

#include <chrono>

namespace morva {

class Animation;
class FormTextField;
class LinkButton;

// The referral code of the registration form: first a violet link with a
// gift; activating it reveals the field for good, the height growing from the
// link's to the field's over 220 ms (ease-out) with the field anchored at the
// top. With reduced motion the field appears at once.
class ReferralField : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kRevealDuration{220};

    explicit ReferralField(QWidget *parent = nullptr);

    bool isShown() const { return m_field != nullptr; }
    void reveal();
    bool isRevealing() const;

    LinkButton *link() const { return m_link; }
    // Null until revealed.
    FormTextField *field() const { return m_field; }
    QString text() const;

    void setLinkText(const QString &text);
    void setHint(const QString &hint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void revealed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    int linkHeight() const;
    int fieldHeight() const;

    LinkButton *m_link;
    FormTextField *m_field = nullptr;
    Animation *m_grow;
    QString m_hint;
};

} // namespace morva
