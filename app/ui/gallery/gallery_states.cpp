/*
 * Picks a screen's list of scripted states by exact, case-sensitive name; a name without a branch,
 * such as "splash", gives an empty list, not an error.
 */
#include "ui/gallery/gallery_states.h"

namespace morva {

std::vector<GalleryState> galleryStates(const QString &screen)
{
    if (screen == u"home")
        return homeGalleryStates();
    if (screen == u"servers")
        return serversGalleryStates();
    if (screen == u"login")
        return loginGalleryStates();
    if (screen == u"register")
        return registerGalleryStates();
    if (screen == u"account")
        return accountGalleryStates();
    if (screen == u"settings")
        return settingsGalleryStates();
    return {};
}

} // namespace morva
