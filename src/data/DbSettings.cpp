/*
 * Reads the suite's database settings from the [DBConfig] section and builds the ODBC connection
 * string for SQL Server. load fills the four connection values and notes each one it cannot find,
 * then gives Driver and OdbcDriver their defaults. odbcConnectionString splits a port off the
 * server, refuses values the driver could not read back unchanged, and wraps every other value in
 * braces.
 */
#include "DbSettings.h"

#include "SuiteIni.h"

DbSettings DbSettings::load()
{
    return load(filePath());
}

DbSettings DbSettings::load(const QString &path)
{
    const SuiteIni ini = SuiteIni::read(path);
    const QString section = QStringLiteral("DBConfig");
    DbSettings s;
    s.sourcePath = path;
    s.fileFound = ini.exists();
    s.readError = ini.readError();
    // A key that is absent leaves its field empty and is added to missingKeys so the message can
    // name it; a key that is present but empty is not added.
    auto read = [&](const QString &key, QString *into) {
        const std::optional<QString> v = ini.value(section, key);
        if (v)
            *into = *v;
        else
            s.missingKeys.append(key);
    };
    read(QStringLiteral("Svr"), &s.svr);
    read(QStringLiteral("UID"), &s.uid);
    read(QStringLiteral("PWD"), &s.pwd);
    read(QStringLiteral("DBname"), &s.dbname);
    s.driver = ini.value(section, QStringLiteral("Driver")).value_or(QString());
    s.odbcDriver = ini.value(section, QStringLiteral("OdbcDriver")).value_or(QString());
    // An empty Driver or OdbcDriver falls back to its default just like an absent one, and neither
    // is ever listed as missing.
    if (s.driver.isEmpty())
        s.driver = QStringLiteral("sqlserver");
    if (s.odbcDriver.isEmpty())
        s.odbcDriver = QStringLiteral("FreeTDS");
    return s;
}

QString DbSettings::filePath()
{
    return suiteSettingsPath();
}

std::optional<QString> odbcQuote(const QString &value)
{
    // A value such as "ab};c" is refused because the driver would end it at "};", but a lone "}"
    // is kept: "a}b" gives "{a}b}".
    if (value.contains(QStringLiteral("};")) || value.contains(QChar(0)))
        return std::nullopt;
    return u'{' + value + u'}';
}

std::optional<QString> odbcConnectionString(const QString &odbcDriver, const QString &uid,
                                            const QString &pwd, const QString &dbname,
                                            const QString &svr, OdbcRefusal *refusal)
{
    // FreeTDS takes the port as its own keyword; "host,port" is SQL Server's
    // usual way of writing it in a data source.
    QString server = svr;
    QString port;
    const qsizetype comma = svr.lastIndexOf(u',');
    // "db1,1433" gives server "db1" and port "1433". A tail that is not a number from 0 to 65535,
    // or a comma in first place, leaves Svr whole as the server.
    if (comma > 0) {
        const QString tail = svr.mid(comma + 1).trimmed();
        bool ok = false;
        tail.toUShort(&ok);
        if (ok) {
            server = svr.left(comma).trimmed();
            port = tail;
        }
    }
    const struct
    {
        const char *keyword;
        const char *setting;
        QString value;
    } parts[] = {{"DRIVER", "OdbcDriver", odbcDriver}, {"SERVER", "Svr", server},
                 {"PORT", "Svr", port},                {"DATABASE", "DBname", dbname},
                 {"UID", "UID", uid},                  {"PWD", "PWD", pwd}};
    if (uid.contains(u'\\')) {
        if (refusal)
            *refusal = {QStringLiteral("UID"),
                        QStringLiteral("含有“\\”：驱动会把这样的登录名当作 Windows 域登录，"
                                       "而数据库用的是 SQL Server 登录")};
        return std::nullopt;
    }
    QString s;
    for (const auto &p : parts) {
        // An empty port is left out, but any other empty value is still written, as "{}".
        if (p.value.isEmpty() && qstrcmp(p.keyword, "PORT") == 0)
            continue;
        const std::optional<QString> quoted = odbcQuote(p.value);
        if (!quoted) {
            if (refusal)
                *refusal = {QLatin1String(p.setting),
                            QStringLiteral("含有“};”或空字符：数据库驱动无法原样读取这样的值")};
            return std::nullopt;
        }
        s += QLatin1String(p.keyword) + u'=' + *quoted + u';';
    }
    return s + QStringLiteral("ClientCharset=UTF-8;");
}
