#pragma once
// Where the company database is. Another tool of the suite writes these
// settings; this program only reads them. Per user, INI format:
//   $XDG_CONFIG_HOME/Halvero2011/Halvero2011.ini, section [DBConfig]
// keys Svr, UID, PWD, DBname; on this platform also Driver ("sqlserver", the
// default, or "sqlite" where DBname is the file path) and OdbcDriver (the
// unixODBC driver name, default "FreeTDS").
#include <QString>

struct DbSettings
{
    QString svr;
    QString uid;
    QString pwd;
    QString dbname;
    QString driver;     // "sqlserver" or "sqlite"
    QString odbcDriver; // the ODBC driver for SQL Server

    bool isSqlite() const { return driver.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0; }

    // A key that does not exist reads as empty text; Driver and OdbcDriver
    // default to "sqlserver" and "FreeTDS".
    static DbSettings load();
    static QString filePath();
};

// The ODBC connection string for SQL Server through unixODBC. Every value is
// wrapped in braces with "}" doubled, so no value can end its field or add a
// keyword. "Svr" may be "host", "host,port" or "host\instance".
QString odbcConnectionString(const QString &odbcDriver, const QString &uid, const QString &pwd,
                             const QString &dbname, const QString &svr);
QString odbcQuote(const QString &value);
