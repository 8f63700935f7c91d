#include "TestPaths.h"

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
