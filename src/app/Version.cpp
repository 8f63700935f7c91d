/*
 * Parses the build's TARVESSA_VERSION into a QVersionNumber and formats it for the login and About
 * windows.
 */
#include "Version.h"

QVersionNumber programVersion()
{
    return QVersionNumber::fromString(QStringLiteral(TARVESSA_VERSION));
}

QString loginVersionText(const QVersionNumber &v)
{
    return QStringLiteral("V%1.%2版").arg(v.majorVersion()).arg(v.minorVersion());
}

QString aboutVersionText(const QVersionNumber &v)
{
    // Missing parts count as zero: "1.2" prints as 1.2.0.
    return QStringLiteral("%1.%2.%3")
        .arg(v.majorVersion())
        .arg(v.minorVersion())
        .arg(v.microVersion());
}
