#include "DbSettings.h"

#include <QSettings>


DbSettings DbSettings::load()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvero2011"),
                    QStringLiteral("Halvero2011"));
    store.beginGroup(QStringLiteral("DBConfig"));
    DbSettings s;
    s.svr = store.value(QStringLiteral("Svr")).toString();
    s.uid = store.value(QStringLiteral("UID")).toString();
    s.pwd = store.value(QStringLiteral("PWD")).toString();
    s.dbname = store.value(QStringLiteral("DBname")).toString();
    s.driver = store.value(QStringLiteral("Driver"), QStringLiteral("sqlserver")).toString();
    s.odbcDriver = store.value(QStringLiteral("OdbcDriver"), QStringLiteral("FreeTDS")).toString();
    if (s.driver.isEmpty())
        s.driver = QStringLiteral("sqlserver");
    if (s.odbcDriver.isEmpty())
        s.odbcDriver = QStringLiteral("FreeTDS");
    return s;
}

QString DbSettings::filePath()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvero2011"),
                    QStringLiteral("Halvero2011"));
    return store.fileName();
}

QString odbcQuote(const QString &value)
{
    QString v = value;
    v.replace(u'}', QStringLiteral("}}"));
    return u'{' + v + u'}';
}

QString odbcConnectionString(const QString &odbcDriver, const QString &uid, const QString &pwd,
                             const QString &dbname, const QString &svr)
{
    // FreeTDS takes the port as its own keyword; "host,port" is SQL Server's
    // usual way of writing it in a data source.
    QString server = svr;
    QString port;
    const qsizetype comma = svr.lastIndexOf(u',');
    if (comma > 0) {
        const QString tail = svr.mid(comma + 1).trimmed();
        bool ok = false;
        tail.toUShort(&ok);
        if (ok) {
            server = svr.left(comma).trimmed();
            port = tail;
        }
    }
    QString s = QStringLiteral("DRIVER=") + odbcQuote(odbcDriver) +
                QStringLiteral(";SERVER=") + odbcQuote(server);
    if (!port.isEmpty())
        s += QStringLiteral(";PORT=") + odbcQuote(port);
    s += QStringLiteral(";DATABASE=") + odbcQuote(dbname) + QStringLiteral(";UID=") +
         odbcQuote(uid) + QStringLiteral(";PWD=") + odbcQuote(pwd) +
         QStringLiteral(";ClientCharset=UTF-8;");
    return s;
}
