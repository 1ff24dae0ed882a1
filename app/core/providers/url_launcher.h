#pragma once

#include "core/platform/url_opener.h"

#include <QObject>
#include <QUrl>

namespace morva {

// The platform's URL opener as the screens reach it through the root scope.
// Without an opener (its registration failed) nothing opens.
class UrlLauncher : public QObject {
    Q_OBJECT

public:
    explicit UrlLauncher(UrlOpener *opener, QObject *parent = nullptr) : QObject(parent), m_opener(opener) { }

    // False when the address is not valid or no browser took it.
    bool open(const QUrl &url) { return url.isValid() && m_opener != nullptr && m_opener->open(url); }

private:
    UrlOpener *m_opener;
};

} // namespace morva
