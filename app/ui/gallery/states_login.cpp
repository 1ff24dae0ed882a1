#include "ui/gallery/gallery_states.h"

namespace morva {

std::vector<GalleryState> loginGalleryStates()
{
    return {};
}

} // namespace morva
