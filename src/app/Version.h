#pragma once
// The program's version (the build's project version, 1.0.0).
#include <QString>
#include <QVersionNumber>

QVersionNumber programVersion();
// The login window's label: "V" + major + "." + minor + "版".
QString loginVersionText(const QVersionNumber &v = programVersion());
// The About window's form: major.minor.revision.
QString aboutVersionText(const QVersionNumber &v = programVersion());
