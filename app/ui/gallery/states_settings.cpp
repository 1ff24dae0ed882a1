#include "ui/gallery/gallery_states.h"

namespace morva {

std::vector<GalleryState> settingsGalleryStates()
{
    return {};
}

} // namespace morva
