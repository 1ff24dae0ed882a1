/*
 * Pairs each location path with a factory for its screen and a flag that puts the screen inside
 * the shell. MorvaVPNApp hands the paths to the router as its known set, then looks up the path
 * the router settles on and calls its factory. The factory runs again at each location change, so
 * a screen keeps no state of its own between visits.
 */
#include "ui/app/screen_table.h"

#include "ui/app/locations.h"
#include "ui/screens/account/account_screen.h"
#include "ui/screens/home/home_screen.h"
#include "ui/screens/login/login_screen.h"
#include "ui/screens/register/register_screen.h"
#include "ui/screens/servers/servers_screen.h"
#include "ui/screens/settings/settings_screen.h"
#include "ui/screens/splash_screen.h"

namespace morva {

std::vector<Location> locationTable()
{
    using namespace paths;
    // The flag is true for exactly the paths in kShellEntries. With a path that matches no entry
    // there, shellIndexFor would return 0 and the bar would select "/home".
    return {
        {QString::fromLatin1(kSplash), false,
         [](ScreenContext &, QWidget *parent) -> QWidget * { return new SplashScreen(parent); }},
        {QString::fromLatin1(kLogin), false,
         [](ScreenContext &context, QWidget *parent) -> QWidget * { return new LoginScreen(context, parent); }},
        {QString::fromLatin1(kRegister), false,
         [](ScreenContext &context, QWidget *parent) -> QWidget * { return new RegisterScreen(context, parent); }},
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
