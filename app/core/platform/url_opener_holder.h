#pragma once

#include "platform/url_opener.h"

#include <QObject>
#include <QUrl>

namespace morva {

// The platform's URL opener as the screens reach it: published through the
// root scope (whose entries are objects) by start-up. Without an opener, for
// instance when its registration failed, nothing opens.
class UrlOpenerHolder : public QObject {
public:
    explicit UrlOpenerHolder(UrlOpener *opener) : m_opener(opener) {}

    // False when there is no opener or no browser took the address.
    bool open(const QUrl &url) const { return m_opener != nullptr && m_opener->open(url); }

private:
    UrlOpener *m_opener;
};

} // namespace morva
