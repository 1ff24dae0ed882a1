#include "ui/app/screen_table.h"

#include "ui/app/locations.h"
#include "ui/app/placeholder_screen.h"
#include "ui/screens/account/account_screen.h"
#include "ui/screens/home/home_screen.h"
#include "ui/screens/servers/servers_screen.h"
#include "ui/screens/settings/settings_screen.h"
#include "ui/screens/splash_screen.h"

namespace morva {

namespace {

ScreenFactory placeholder(const char *path)
{
    return [path](ScreenContext &, QWidget *parent) -> QWidget * {
        return new PlaceholderScreen(QString::fromLatin1(path), parent);
    };
}

} // namespace

std::vector<Location> locationTable()
{
    using namespace paths;
    return {
        {QString::fromLatin1(kSplash), false,
         [](ScreenContext &, QWidget *parent) -> QWidget * { return new SplashScreen(parent); }},
        {QString::fromLatin1(kLogin), false, placeholder(kLogin)},
        {QString::fromLatin1(kRegister), false, placeholder(kRegister)},
        {QString::fromLatin1(kHome), true,
         [](ScreenContext &context, QWidget *parent) -> QWidget * { return new HomeScreen(context, parent); }},
        {QString::fromLatin1(kServers), true,
         [](ScreenContext &context, QWidget *parent) -> QWidget * { return new ServersScreen(context, parent); }},
        {QString::fromLatin1(kAccount), true,
         [](ScreenContext &context, QWidget *parent) -> QWidget * { return new AccountScreen(context, parent); }},
        {QString::fromLatin1(kSettings), true,
         [](ScreenContext &context, QWidget *parent) -> QWidget * { return new SettingsScreen(context, parent); }},
    };
}

} // namespace morva
