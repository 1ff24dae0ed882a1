// morvavpn-gallery: renders one screen of MorvaVPN to a PNG, for looking at
// screens side by side in every language and theme (scripts/gallery.sh).

#include "ui/gallery/gallery.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

// Ends with 0 when the picture was rendered or the states were listed, 1 when rendering reported
// an error, and 2 when a required option is missing.
int main(int argc, char *argv[])
{
    // Drawn off screen unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so QT_QPA_PLATFORM has to be
    // set before this line.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morvavpn-gallery"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders one MorvaVPN screen to a PNG of the window's size."));
    parser.addHelpOption();
    const QCommandLineOption screen(QStringLiteral("screen"), QStringLiteral("Location without the slash."),
                                    QStringLiteral("NAME"));
    const QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("en, ru or tr."), QStringLiteral("CODE"),
                                  QStringLiteral("en"));
    const QCommandLineOption theme(QStringLiteral("theme"), QStringLiteral("dark or light."), QStringLiteral("THEME"),
                                   QStringLiteral("dark"));
    const QCommandLineOption state(QStringLiteral("state"), QStringLiteral("A scripted state of the screen."),
                                   QStringLiteral("STATE"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PNG to write."), QStringLiteral("FILE"));
    const QCommandLineOption listStates(QStringLiteral("list-states"),
                                        QStringLiteral("Prints the scripted states of a screen, one per line."),
                                        QStringLiteral("NAME"));
    parser.addOptions({screen, lang, theme, state, out, listStates});
    // process() ends the program itself on --help and on an unknown option, so the code below runs
    // only with a command line that parsed.
    parser.process(application);

    // Answered before the check for required options, so --list-states NAME works without --screen
    // and --out.
    if (parser.isSet(listStates)) {
        for (const QString &name : morva::galleryStateNames(parser.value(listStates)))
            std::printf("%s\n", qPrintable(name));
        return 0;
    }

    if (!parser.isSet(screen) || !parser.isSet(out)) {
        std::fprintf(stderr, "morvavpn-gallery: --screen and --out are required\n");
        return 2;
    }
    // The values are positional: screen, language, theme, state, output file. With only --screen
    // and --out given, the language is en, the theme dark and the state an empty string. An empty
    // result means success.
    const QString error = morva::renderGalleryScreen(morva::GalleryRequest{
        parser.value(screen), parser.value(lang), parser.value(theme), parser.value(state), parser.value(out)});
    if (!error.isEmpty()) {
        std::fprintf(stderr, "morvavpn-gallery: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
