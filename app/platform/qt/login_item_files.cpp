/*
 * Starts the application at login by means of one file in the user's home or configuration folder.
 * Free functions work out the path and text of a desktop entry or a launch agent, taking their
 * inputs as arguments; forThisSystem() picks the pair for the platform and hands it to a
 * FileLoginItem. That object then only writes, removes or looks for the file, whatever its format.
 */
#include "platform/qt/login_item_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace morva {

namespace {

const QString kAppId = QStringLiteral("com.morvavpn.morvavpn");

// The Exec key quotes an argument with blanks or reserved characters in
// double quotes, escaping ", `, $ and \ with a backslash.
QString desktopExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An argument such as /usr/bin/app passes unchanged, while /opt/My App/app has a blank and is
    // put in double quotes.
    const bool needsQuotes
        = std::any_of(argument.cbegin(), argument.cend(), [](QChar c) { return reserved.contains(c); });
    if (!needsQuotes)
        return argument;
    QString quoted;
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

// The entities this produces for <, >, & and the double quote are all predefined in XML, so a
// folder named R&D cannot break the property list.
QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

// An unset variable arrives as an empty string, which is not absolute either: with the home
// /home/u the entry goes to /home/u/.config/autostart.
QString autostartEntryPath(const QString &xdgConfigHome, const QString &home)
{
    // The base directory specification ignores a relative XDG_CONFIG_HOME.
    const QString config = QDir::isAbsolutePath(xdgConfigHome) ? xdgConfigHome : home + QStringLiteral("/.config");
    // Cleaning removes the doubled slash left by a configuration folder that ends in one: /cfg/
    // gives /cfg/autostart.
    return QDir::cleanPath(config + QStringLiteral("/autostart/") + kAppId + QStringLiteral(".desktop"));
}

QString autostartEntryText(const QString &executable)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=MorvaVPN\n"
                          "Exec=%1 %2\n"
                          "Icon=%3\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(desktopExecArgument(executable), QString::fromLatin1(kAutostartArgument), kAppId);
}

QString launchAgentPath(const QString &home)
{
    return home + QStringLiteral("/Library/LaunchAgents/") + kAppId + QStringLiteral(".plist");
}

QString launchAgentText(const QString &executable)
{
    // The arg() call with several arguments fills all the places in one pass, so a "%3" within the
    // executable's path is not taken for a marker. RunAtLoad is what starts the program when the
    // agent is loaded at login.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                          "<plist version=\"1.0\">\n"
                          "<dict>\n"
                          "    <key>Label</key>\n"
                          "    <string>%1</string>\n"
                          "    <key>ProgramArguments</key>\n"
                          "    <array>\n"
                          "        <string>%2</string>\n"
                          "        <string>%3</string>\n"
                          "    </array>\n"
                          "    <key>RunAtLoad</key>\n"
                          "    <true/>\n"
                          "    <key>ProcessType</key>\n"
                          "    <string>Interactive</string>\n"
                          "</dict>\n"
                          "</plist>\n")
        .arg(kAppId, xmlEscaped(executable), QString::fromLatin1(kAutostartArgument));
}

FileLoginItem::FileLoginItem(QString path, QString text) : m_path(std::move(path)), m_text(std::move(text)) { }

// Needs an existing QCoreApplication, which supplies the executable's path. Path and text are
// fixed here and not worked out again when the item is turned on.
FileLoginItem FileLoginItem::forThisSystem()
{
    const QString executable = QCoreApplication::applicationFilePath();
    const QString home = QDir::homePath();
#ifdef __APPLE__
    return FileLoginItem(launchAgentPath(home), launchAgentText(executable));
#else
    return FileLoginItem(autostartEntryPath(qEnvironmentVariable("XDG_CONFIG_HOME"), home),
                         autostartEntryText(executable));
#endif
}

bool FileLoginItem::setEnabled(bool on)
{
    // A file that is already gone counts as success, so turning the item off twice returns true
    // both times.
    if (!on)
        return !QFileInfo::exists(m_path) || QFile::remove(m_path);
    // The folder may not exist yet in a fresh home, and QSaveFile does not create it.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(m_text.toUtf8());
    // A failed write shows up here as false, with an earlier file left as it was. Turning on an
    // item that is already on replaces its text.
    return file.commit();
}

bool FileLoginItem::isEnabled() const
{
    // Asks the disk each time, so a file deleted by the user or another program is noticed. The
    // text is not compared.
    return QFileInfo::exists(m_path);
}

} // namespace morva
