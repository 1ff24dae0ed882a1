#include "ui/gallery/gallery_states.h"

namespace morva {

std::vector<GalleryState> accountGalleryStates()
{
    return {};
}

} // namespace morva
