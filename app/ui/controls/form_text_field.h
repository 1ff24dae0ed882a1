#pragma once

#include "ui/theme/icon.h"

#include <QLineEdit>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace morva {

class VisibilityToggle;

// A theme input field with a leading icon and, beneath it, the message of a
// failed check (shown only while there is one). A password field carries an
// eye button at its end that shows or hides the text. The hint is the
// placeholder and the accessible name of the field and of its eye.
class FormTextField : public QWidget {
    Q_OBJECT

public:
    enum class Kind { text, password };

    FormTextField(IconName leadingIcon, Kind kind = Kind::text, QWidget *parent = nullptr);

    QLineEdit *input() const { return m_input; }
    QString text() const { return m_input->text(); }

    void setHint(const QString &hint);
    QString hint() const { return m_input->placeholderText(); }

    // Password fields only: the text shown as dots (true from the start).
    bool textHidden() const { return m_textHidden; }
    void setTextHidden(bool hidden);
    // The eye button; null for a text field.
    QAbstractButton *visibilityToggle() const;

    // The message under the field; empty removes it.
    void setProblem(const QString &message);
    QString problem() const;

signals:
    void textHiddenChanged(bool hidden);

protected:
    void changeEvent(QEvent *event) override;

private:
    QLineEdit *m_input;
    VisibilityToggle *m_toggle = nullptr;
    QLabel *m_problem;
    bool m_textHidden = false;
};

} // namespace morva
