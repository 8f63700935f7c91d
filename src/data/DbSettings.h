#pragma once
// Where the company database is. Another tool of the suite writes these
// settings; this program only reads them, exactly as written (SuiteIni).
// Per user: $XDG_CONFIG_HOME/Halvero2011/Halvero2011.ini, section [DBConfig],
// keys Svr, UID, PWD, DBname; on this platform also Driver ("sqlserver", the
// default, or "sqlite" where DBname is the file path) and OdbcDriver (the
// unixODBC driver name, default "FreeTDS").
#include <QString>
#include <QStringList>
#include <optional>

struct DbSettings
{
    QString svr;
    QString uid;
    QString pwd;
    QString dbname;
    QString driver;     // "sqlserver" or "sqlite"
    QString odbcDriver; // the ODBC driver for SQL Server

    // Where the values came from, for messages that tell the clerk what to
    // check. Empty path: the values were handed over, not read from a file.
    QString sourcePath;
    bool fileFound = true;
    QString readError;       // the file exists but could not be read
    QStringList missingKeys; // of Svr, UID, PWD, DBname, in that order

    bool isSqlite() const { return driver.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0; }

    // A key that does not exist reads as empty text; Driver and OdbcDriver
    // default to "sqlserver" and "FreeTDS".
    static DbSettings load();
    static DbSettings load(const QString &path);
    static QString filePath();
};

// Why a setting cannot be passed to the driver: the setting's key ("PWD",
// "Svr", ...) and the reason, in words for the clerk.
struct OdbcRefusal
{
    QString setting;
    QString reason;
};

// The ODBC connection string for SQL Server through unixODBC and FreeTDS.
// Every value is passed in braces, which the driver stack reads up to the
// first "};": so a value reaches the driver unchanged and can add no keyword
// as long as it holds no "};" (nor a NUL character, which would end the
// string). FreeTDS takes a login name with "\" for a Windows domain login,
// never for SQL Server authentication. A value that cannot be passed is
// refused: the result is then nothing and `refusal` says which and why.
// "Svr" may be "host", "host,port" or "host\instance".
std::optional<QString> odbcConnectionString(const QString &odbcDriver, const QString &uid,
                                            const QString &pwd, const QString &dbname,
                                            const QString &svr, OdbcRefusal *refusal = nullptr);
// The value in braces, or nothing when the driver could not read it back unchanged.
std::optional<QString> odbcQuote(const QString &value);
