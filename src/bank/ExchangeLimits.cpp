/*
 * Builds the exchange limits from the per-user INI settings in group Bank. Any value outside its
 * accepted range keeps its default.
 */
#include "ExchangeLimits.h"

#include <QSettings>

ExchangeLimits ExchangeLimits::load()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvero2011"),
                    QStringLiteral("Halvero2011"));
    store.beginGroup(QStringLiteral("Bank"));
    ExchangeLimits limits;
    bool ok = false;
    const int seconds = store.value(QStringLiteral("TransportTimeoutSeconds")).toInt(&ok);
    // Capping at one day keeps seconds * 1000 well within int.
    if (ok && seconds > 0 && seconds <= 24 * 3600)
        limits.timeoutMs = seconds * 1000;
    const int megabytes = store.value(QStringLiteral("MaxAnswerMB")).toInt(&ok);
    // The product is widened to qint64 before multiplying.
    if (ok && megabytes > 0 && megabytes <= 1024)
        limits.maxAnswerBytes = qint64(megabytes) * 1024 * 1024;
    return limits;
}
