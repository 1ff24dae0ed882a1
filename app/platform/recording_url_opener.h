#pragma once

#include "platform/url_opener.h"

#include <QList>
#include <QUrl>

namespace morva {

// A URL opener that opens nothing and remembers what it was given, for the
// gallery and for tests.
class RecordingUrlOpener final : public UrlOpener {
public:
    QList<QUrl> opened;
    bool answer = true;

    bool open(const QUrl &url) override
    {
        opened.append(url);
        return answer;
    }
};

} // namespace morva
