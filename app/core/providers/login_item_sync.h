#pragma once

#include <QObject>
#include <QPointer>

namespace morva {

class LoginItem;
class SettingsProvider;

// Keeps the login item in step with the "start_at_login" setting. When the
// item cannot be written the setting is turned back off, so the switch never
// claims what the system will not do.
class LoginItemSync : public QObject {
    Q_OBJECT

public:
    LoginItemSync(SettingsProvider &settings, LoginItem &item, QObject *parent = nullptr);

private:
    void _onSettingsChanged();

    QPointer<SettingsProvider> m_settings;
    LoginItem &m_item;
};

} // namespace morva
