/*
 * Picks the folder the program writes to, in this order: the environment override, then the
 * executable's folder when it is writable, then the per-user data folder. It also names the
 * program after its executable.
 */
#include "ProgramFolder.h"

#include "PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString programFolder()
{
    const QString overridden = qEnvironmentVariable("TARVESSA_PROGRAM_DIR");
    if (!overridden.isEmpty()) {
        makePrivateFolder(overridden);
        return QDir(overridden).absolutePath();
    }
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QFileInfo info(exeDir);
    if (!exeDir.isEmpty() && info.isDir() && info.isWritable())
        return exeDir;
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Used when Qt reports no writable data location.
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share/Tarvessa");
    makePrivateFolder(data); // the user's alone: exchange logs and document copies
    return data;
}

QString programName()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("Tarvessa") : name;
}
