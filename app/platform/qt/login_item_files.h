#pragma once

#include "core/platform/login_item.h"

#include <QString>

namespace morva {

// The XDG autostart entry: $XDG_CONFIG_HOME/autostart (or ~/.config/autostart)
// /com.morvavpn.morvavpn.desktop, starting `executable` with kAutostartArgument.
QString autostartEntryPath(const QString &xdgConfigHome, const QString &home);
QString autostartEntryText(const QString &executable);

// The macOS LaunchAgent ~/Library/LaunchAgents/com.morvavpn.morvavpn.plist.
QString launchAgentPath(const QString &home);
QString launchAgentText(const QString &executable);

// A login item kept as one file: written atomically, removed when turned off.
class FileLoginItem final : public LoginItem {
public:
    FileLoginItem(QString path, QString text);
    // The item of this system for the running executable.
    static FileLoginItem forThisSystem();

    bool setEnabled(bool on) override;
    bool isEnabled() const override;
    const QString &path() const { return m_path; }

private:
    QString m_path;
    QString m_text;
};

} // namespace morva
