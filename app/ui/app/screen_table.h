#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace morva {

class RootScope;
class Router;
class Scheduler;

// What a screen is built with: the state holders, the way to navigate and the
// timers of the screens.
struct ScreenContext {
    RootScope &scope;
    Router &router;
    // Timers of the screens; null means the event loop's.
    Scheduler *scheduler = nullptr;
};

using ScreenFactory = std::function<QWidget *(ScreenContext &context, QWidget *parent)>;

struct Location {
    QString path;
    bool inShell = false;
    ScreenFactory build;
};

// Every location of the application and the screen shown there.
std::vector<Location> locationTable();

} // namespace morva
