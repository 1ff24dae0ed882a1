#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace morva {

class RootScope;
class Router;

// What a screen is built with: the state holders and the way to navigate.
// Timers and animations come from the Motion of the root (motion.h).
struct ScreenContext {
    RootScope &scope;
    Router &router;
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
