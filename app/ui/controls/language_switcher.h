#pragma once

#include "ui/controls/pressable_button.h"

#include <QPointer>

namespace morva {

class SettingsProvider;

// The compact language chooser: a small outlined button with a globe, the
// current language as "TR", "RU" or "EN" and a drop-down arrow. Pressing it
// opens a menu of the three languages, each named in its own language;
// choosing one calls SettingsProvider::setLanguage.
class LanguageSwitcher : public PressableButton {
    Q_OBJECT

public:
    explicit LanguageSwitcher(SettingsProvider &settings, QWidget *parent = nullptr);

    // What the button shows for the provider's language; "EN" for any code it does not know.
    QString shownCode() const;
    // The open menu, or null.
    QWidget *menu() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void openMenu();

protected:
    void paintContent(QPainter &painter, const QRect &dirty) override;

private:
    void settingsChanged();
    void choose(const QString &code);

    SettingsProvider &m_settings;
    QPointer<QWidget> m_menu;
};

} // namespace morva
