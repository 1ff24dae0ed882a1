#pragma once
// Scripted states of the screens for the gallery. Each screen lists its own
// states in states_<screen>.cpp; a state is prepared after the screen has been
// shown and has settled, so it overrides whatever the screen loaded on entry.

#include <QString>

#include <functional>
#include <vector>

namespace morva {

class MorvaVPNApp;
struct ScriptedRoot;

struct GalleryStage {
    ScriptedRoot &root;
    MorvaVPNApp &app;
};

struct GalleryState {
    QString name;
    std::function<void(GalleryStage &stage)> prepare;
};

// The states of `screen` (a location's path without the slash), in the order
// the gallery renders them; empty when the screen has only its plain form.
std::vector<GalleryState> galleryStates(const QString &screen);

std::vector<GalleryState> homeGalleryStates();
std::vector<GalleryState> serversGalleryStates();
std::vector<GalleryState> loginGalleryStates();
std::vector<GalleryState> registerGalleryStates();
std::vector<GalleryState> accountGalleryStates();
std::vector<GalleryState> settingsGalleryStates();

} // namespace morva
