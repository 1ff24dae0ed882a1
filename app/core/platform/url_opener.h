#pragma once

#include <QUrl>

namespace morva {

// Opens web addresses in the user's browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when no browser took the address.
    virtual bool open(const QUrl &url) = 0;
};

} // namespace morva
