#include "ui/gallery/gallery_states.h"

namespace morva {

std::vector<GalleryState> registerGalleryStates()
{
    return {};
}

} // namespace morva
