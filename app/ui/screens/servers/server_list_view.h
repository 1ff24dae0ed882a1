#pragma once

#include <QListView>

namespace morva {

// The list of the servers screen. Rows are items of the model, painted by the
// delegate, so thousands of servers cost no widgets. A click on a row or
// Enter on the current row picks it; arrow keys move the current row.
class ServerListView : public QListView {
    Q_OBJECT

public:
    explicit ServerListView(QWidget *parent = nullptr);

    // True while the focus and the current row were last moved by the keyboard:
    // only then is the current row marked.
    bool keyboardFocus() const { return m_keyboardFocus; }

signals:
    void picked(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setKeyboardFocus(bool keyboard);

    bool m_keyboardFocus = false;
};

} // namespace morva
