// Build-time tool: fills a maintainer script template of the Debian package
// with the helper's installation as the client itself performs it (the same
// script, folder, owner, modes and unit) and the daemon's own paths.
//
//   morva-maintainer-scripts <template> <output> <installed payload dir> <built payload dir>
//
// The installed payload dir is where the package puts the payload; the built
// one holds the same files now, and their SHA-256 fingerprints are what the
// installation checks its copies against.

#include "constants.h"
#include "services/engine/helper_install_script.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <optional>

using morva::HelperInstallLayout;

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "morva-maintainer-scripts: " << message << '\n';
    return 1;
}

std::optional<QString> sha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

// Puts lines where a placeholder stands alone on its line, each indented as it is.
void replaceLine(QString &text, const QString &placeholder, const QStringList &lines)
{
    const QRegularExpression line(QStringLiteral("^([ \t]*)%1$").arg(QRegularExpression::escape(placeholder)),
                                  QRegularExpression::MultilineOption);
    QRegularExpressionMatch match;
    while ((match = line.match(text)).hasMatch()) {
        QStringList indented;
        for (const QString &each : lines)
            indented << match.captured(1) + each;
        text.replace(match.capturedStart(), match.capturedLength(), indented.join(QLatin1Char('\n')));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return fail(QStringLiteral("usage: morva-maintainer-scripts <template> <output> <installed payload dir> "
                                   "<built payload dir>"));
    const QString &templatePath = args[1];
    const QString &outputPath = args[2];
    const QString &installedPayload = args[3];
    const QString &builtPayload = args[4];

    // The activation differs: a package must also install where systemd does not
    // run, so the template activates the unit itself.
    HelperInstallLayout layout = HelperInstallLayout::linux();
    const QStringList activation = layout.activateLines;
    layout.activateLines.clear();

    QStringList fingerprints;
    for (const QString &name : morva::helperPayloadNames(layout)) {
        const std::optional<QString> digest = sha256(builtPayload + QLatin1Char('/') + name);
        if (!digest)
            return fail(QStringLiteral("cannot read %1/%2").arg(builtPayload, name));
        fingerprints << *digest;
    }
    const QStringList installLines = morva::helperInstallScript(layout, installedPayload, fingerprints)
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    QFile input(templatePath);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1").arg(templatePath));
    QString text = QString::fromUtf8(input.readAll());
    replaceLine(text, QStringLiteral("@HELPER_INSTALL@"), installLines);
    replaceLine(text, QStringLiteral("@HELPER_ACTIVATE@"), activation);
    text.replace(QStringLiteral("@SUPPORT_DIR@"), morva::shellQuoted(layout.supportDir));
    text.replace(QStringLiteral("@UNIT_PATH@"), morva::shellQuoted(layout.serviceFilePath));
    text.replace(QStringLiteral("@UNIT_NAME@"), morva::shellQuoted(layout.serviceFileName));
    text.replace(QStringLiteral("@SOCKET@"),
                 morva::shellQuoted(QString::fromLatin1(morva::helper::kSocketPath.data(),
                                                        qsizetype(morva::helper::kSocketPath.size()))));
    if (text.contains(QLatin1Char('@')))
        return fail(QStringLiteral("%1 holds a placeholder this tool does not know").arg(templatePath));

    QFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) || output.write(text.toUtf8()) < 0)
        return fail(QStringLiteral("cannot write %1").arg(outputPath));
    if (!output.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                               | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                               | QFileDevice::ExeOther))
        return fail(QStringLiteral("cannot make %1 executable").arg(outputPath));
    return 0;
}
