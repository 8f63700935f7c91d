/*
 * Gives tests the source and build roots, fixed at compile time by the build's TARVESSA_SOURCE_DIR
 * and TARVESSA_BINARY_DIR string macros. It also gives the schema and demo SQL paths under the
 * source root, and a file's permission bits masked to the nine owner, group and others flags.
 */
#include "TestPaths.h"

#include <QFile>

namespace testpaths {
QString sourceDir()
{
    return QStringLiteral(TARVESSA_SOURCE_DIR);
}
QString binaryDir()
{
    return QStringLiteral(TARVESSA_BINARY_DIR);
}
QString schemaFile()
{
    return sourceDir() + QStringLiteral("/resources/schema/sqlite.sql");
}
QString demoDataFile()
{
    return sourceDir() + QStringLiteral("/resources/demo/demo.sql");
}
} // namespace testpaths

QFileDevice::Permissions testpaths::modeOf(const QString &path)
{
    return QFile::permissions(path) &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}
