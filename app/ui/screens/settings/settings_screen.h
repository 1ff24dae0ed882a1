/*
 * Declares the settings page, which keeps pointers to the widgets whose text or state it has to
 * refresh later. The public accessors hand out those same widgets, not copies, so toggling a
 * returned switch saves just as a user's toggle does. Of the private methods, retranslate() sets
 * the text and then calls redraw() for the values, while save() is the way out to the provider.
 */
#pragma once

#include <QWidget>

class QCheckBox;
class QScrollArea;

namespace morva {

class ActionRow;
class MorvaAppBar;
class SectionTitle;
class SegmentedControl;
class SettingRow;
class SettingsProvider;
class ThemedLabel;
struct ScreenContext;

// "/settings": theme and language (segmented controls), the connection-status
// notifications preference (a switch), the version and three rows without a
// destination. Every change goes through SettingsProvider; the screen shows
// what the provider holds and follows its notifications.
class SettingsScreen : public QWidget {
    Q_OBJECT

public:
    explicit SettingsScreen(ScreenContext &context, QWidget *parent = nullptr);

    SegmentedControl *themeControl() const { return m_theme; }
    SegmentedControl *languageControl() const { return m_language; }
    QCheckBox *notificationsSwitch() const { return m_notifications; }
    QCheckBox *killSwitchSwitch() const { return m_killSwitch; }
    QCheckBox *startAtLoginSwitch() const { return m_startAtLogin; }
    QCheckBox *autoConnectSwitch() const { return m_autoConnect; }
    QList<ActionRow *> actionRows() const { return {m_rate, m_privacy, m_terms}; }
    // Top to bottom as on screen, which is not the order in which the members are declared below.
    QList<SectionTitle *> sectionTitles() const
    {
        return {m_appearanceTitle, m_connectionTitle, m_notificationsTitle, m_startUpTitle, m_aboutTitle};
    }
    ThemedLabel *versionText() const { return m_version; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void redraw();
    void save(const QString &key, const QVariant &value);

    // Held by reference and not owned: the scope it was taken from has to outlive the screen.
    SettingsProvider &m_settings;
    // This pointer and those below have no initial value; the constructor sets them all before it
    // calls retranslate(). The widgets belong to the Qt parent tree under this screen, so no
    // destructor has to delete them.
    MorvaAppBar *m_appBar;
    QScrollArea *m_list;
    SectionTitle *m_appearanceTitle;
    SectionTitle *m_notificationsTitle;
    SectionTitle *m_connectionTitle;
    SectionTitle *m_startUpTitle;
    SectionTitle *m_aboutTitle;
    SegmentedControl *m_theme;
    SegmentedControl *m_language;
    QCheckBox *m_notifications;
    QCheckBox *m_killSwitch;
    QCheckBox *m_startAtLogin;
    QCheckBox *m_autoConnect;
    SettingRow *m_themeRow;
    SettingRow *m_languageRow;
    SettingRow *m_notificationsRow;
    SettingRow *m_killSwitchRow;
    SettingRow *m_startAtLoginRow;
    SettingRow *m_autoConnectRow;
    SettingRow *m_versionRow;
    ThemedLabel *m_version;
    ActionRow *m_rate;
    ActionRow *m_privacy;
    ActionRow *m_terms;
};

} // namespace morva
