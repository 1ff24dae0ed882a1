#pragma once

#include "core/platform/url_opener.h"

namespace morva {

// The desktop's default browser through QDesktopServices.
class QtUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl &url) override;
};

} // namespace morva
