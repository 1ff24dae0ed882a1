#include "ui/theme/theme_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>
#include <QtDebug>

namespace morva {

namespace {

// Where font files are looked for: beside the program first (the application
// bundle's resources on macOS, the install prefix elsewhere), then the
// folders Debian's font packages install to.
QStringList fontFolders(const QString &systemFolder)
{
    const QString programDir = QCoreApplication::applicationDirPath();
    return {programDir + QStringLiteral("/../Resources/fonts"), programDir + QStringLiteral("/../share/morvavpn/fonts"),
            systemFolder};
}

QString findFile(const QString &systemFolder, const QString &name)
{
    for (const QString &folder : fontFolders(systemFolder)) {
        const QString path = QDir(folder).filePath(name);
        if (QFile::exists(path))
            return QDir::cleanPath(path);
    }
    return {};
}

int registerInterFaces()
{
    // Only the four upright weights the text styles use (400, 500, 600, 700):
    // each face loaded costs start-up time and memory. The names are tried
    // one by one: a wildcard filter would compile a regular expression.
    const QStringList faces{QStringLiteral("Inter-Regular"), QStringLiteral("Inter-Medium"),
                            QStringLiteral("Inter-SemiBold"), QStringLiteral("Inter-Bold")};
    const QStringList suffixes{QStringLiteral(".otf"), QStringLiteral(".ttf")};
    for (const QString &folder : fontFolders(QStringLiteral("/usr/share/fonts/opentype/inter"))) {
        const QDir dir(folder);
        int registered = 0;
        for (const QString &face : faces) {
            for (const QString &suffix : suffixes) {
                const QString path = dir.filePath(face + suffix);
                if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0) {
                    ++registered;
                    break;
                }
            }
        }
        if (registered > 0)
            return registered;
    }
    qWarning("MorvaVPN: the Inter font files were not found; texts use the platform's fallback font");
    return 0;
}

} // namespace

void loadThemeFonts()
{
    (void)themeFontsLoaded();
}

bool themeFontsLoaded()
{
    static const bool loaded = registerInterFaces() > 0;
    return loaded;
}

QByteArray readIconFont()
{
    const QString path = findFile(QStringLiteral("/usr/share/fonts/truetype/materialdesignicons-webfont"),
                                  QStringLiteral("materialdesignicons-webfont.ttf"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qWarning("MorvaVPN: the Material Design Icons font was not found; icons are left out");
        return QByteArray();
    }
    return file.readAll();
}

QFont themeFont(int pixelSize, int weight, double letterSpacing)
{
    QFont font(QString::fromLatin1(kThemeFontFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

} // namespace morva
