#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

namespace morva::test {

// Saves `image` as <name>.png into the folder named by MORVA_GRAB_DIR, when
// set, so that renders can be looked at; otherwise does nothing.
inline void keepGrab(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("MORVA_GRAB_DIR");
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace morva::test
