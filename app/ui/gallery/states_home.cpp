#include "ui/gallery/gallery_states.h"

namespace morva {

std::vector<GalleryState> homeGalleryStates()
{
    return {};
}

} // namespace morva
