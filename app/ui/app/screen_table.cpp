#include "ui/app/screen_table.h"

#include "ui/app/locations.h"
#include "ui/app/placeholder_screen.h"
#include "ui/screens/login/login_screen.h"
#include "ui/screens/register/register_screen.h"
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
        {QString::fromLatin1(kLogin), false,
         [](ScreenContext &context, QWidget *parent) -> QWidget * { return new LoginScreen(context, parent); }},
        {QString::fromLatin1(kRegister), false,
         [](ScreenContext &context, QWidget *parent) -> QWidget * { return new RegisterScreen(context, parent); }},
        {QString::fromLatin1(kHome), true, placeholder(kHome)},
        {QString::fromLatin1(kServers), true, placeholder(kServers)},
        {QString::fromLatin1(kAccount), true, placeholder(kAccount)},
        {QString::fromLatin1(kSettings), true, placeholder(kSettings)},
    };
}

} // namespace morva
