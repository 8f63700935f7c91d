#pragma once
#include <QString>

namespace testpaths {
// The source tree's root (schema, demo data, fixtures).
QString sourceDir();
// The build tree's root (the simulator and other executables).
QString binaryDir();
QString schemaFile();
QString demoDataFile();
} // namespace testpaths
