/*
 * On each settings change, compares the wanted start-at-login state with the login item and writes
 * or removes the item only when the two differ.
 */
#include "providers/login_item_sync.h"

#include "core/platform/login_item.h"
#include "providers/setting_keys.h"
#include "providers/settings_provider.h"

#include <QtGlobal>

namespace morva {

LoginItemSync::LoginItemSync(SettingsProvider &settings, LoginItem &item, QObject *parent)
    : QObject(parent)
    , m_settings(&settings)
    , m_item(item)
{
    connect(&settings, &SettingsProvider::changed, this, &LoginItemSync::_onSettingsChanged);
}

void LoginItemSync::_onSettingsChanged()
{
    if (!m_settings)
        return;
    const bool wanted = m_settings->startAtLogin();
    if (m_item.isEnabled() == wanted)
        return;
    if (m_item.setEnabled(wanted))
        return;
    qWarning("MorvaVPN: the login item could not be %s", wanted ? "written" : "removed");
    // This set emits changed and so runs the slot again; by then the wanted state is false, which
    // agrees with the item still being absent.
    if (wanted)
        QCoro::connect(m_settings->set(setting::kStartAtLogin, false), this, [] {});
}

} // namespace morva
