#pragma once

#include <QLineEdit>

class QAbstractButton;

namespace morva {

// The search field of the servers screen: the theme's input field with a
// magnifier in front and, only while it holds text, a clear button (a close
// icon) at its end. Both icons take the theme's input-field icon colour at
// the time they are painted, so a theme change needs no rebuild.
class ServerSearchField : public QLineEdit {
    Q_OBJECT

public:
    explicit ServerSearchField(QWidget *parent = nullptr);

    // The hint shown while empty; also the field's accessible name.
    void setHint(const QString &hint);
    QAbstractButton *clearButton() const { return m_clear; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void syncClearButton();
    void placeClearButton();
    int padding() const;

    QAbstractButton *m_clear;
};

} // namespace morva
