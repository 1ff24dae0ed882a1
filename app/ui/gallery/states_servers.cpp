#include "ui/gallery/gallery_states.h"

namespace morva {

std::vector<GalleryState> serversGalleryStates()
{
    return {};
}

} // namespace morva
