/*
 * Opens and keeps one named Qt SQL connection, to SQL Server through ODBC or to an SQLite file as
 * the loaded DbSettings choose, and runs parameterised statements on it. OpenDatabase hands the
 * settings to Cnndb, which checks the settings file, opens through openWith, turns any failure
 * into a message naming the settings keys to check, and probes for the suite's tables. query,
 * forEachRow, exec and execCount refuse to run without an open connection and return driver errors
 * as trimmed text instead of throwing. Transaction rolls back on destruction unless commit ran,
 * and the field helpers turn NULL into empty, false or zero values.
 */
#include "Database.h"

#include "Money.h"
#include "Prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

// Counted up in openWith so that each connection gets a name not used before in this process.
int Database::s_nextId = 0;

// The SQL Server dialect holds until Cnndb or openSqliteFile switches it.
Database::Database(Prompter &prompter)
    : m_prompter(prompter), m_dialect(SqlDialect::sqlServer())
{
}

Database::~Database()
{
    if (!m_connectionName.isEmpty()) {
        {
            // The inner block ends this handle before removeDatabase, since Qt warns and cuts off
            // queries when a connection is removed while a handle to it is still alive.
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool Database::OpenDatabase()
{
    return OpenDatabase(DbSettings::load());
}

bool Database::OpenDatabase(const DbSettings &settings)
{
    // Stored before Cnndb runs, because Cnndb reads m_settings for its file checks, driver choice
    // and message texts.
    m_settings = settings;
    if (Cnndb(settings.uid, settings.pwd, settings.dbname, settings.svr))
        return true;
    // Cnndb has already shown its detailed message by now, so on failure the clerk sees two
    // messages, this short one second.
    m_prompter.inform(QStringLiteral("连接提示"), QStringLiteral("数据库连接失败!"));
    return false;
}

namespace {
// What a failed SQL Server connection says and the settings it points the
// clerk to, judged from the driver's native error codes (SQL Server's own,
// FreeTDS's 200xx) and text.
struct ServerFailure
{
    QString what;
    QStringList keys;
};

// The first matching group wins: rejected login, then unopenable database, then unreachable
// server, then missing ODBC driver, else a general failure naming all four keys. Codes are split
// on ';' and trimmed, so "18456;" yields the login message pointing at UID and PWD.
ServerFailure judgeServerFailure(const DbSettings &s, const QString &nativeCodes,
                                 const QString &driverText)
{
    const QStringList codes = nativeCodes.split(u';', Qt::SkipEmptyParts);
    auto any = [&codes](std::initializer_list<const char *> wanted) {
        for (const QString &c : codes)
            for (const char *w : wanted)
                if (c.trimmed() == QLatin1String(w))
                    return true;
        return false;
    };
    if (any({"18456", "18452", "18470", "18486", "18487", "18488"}))
        return {QStringLiteral("数据库服务器拒绝了登录：") + s.uid,
                {QStringLiteral("UID"), QStringLiteral("PWD")}};
    if (any({"4060", "911"}))
        return {QStringLiteral("数据库服务器上无法打开数据库：") + s.dbname,
                {QStringLiteral("DBname")}};
    if (any({"20002", "20003", "20004", "20009", "20013", "20017"}))
        return {QStringLiteral("无法连接数据库服务器：") + s.svr, {QStringLiteral("Svr")}};
    if (driverText.contains(QLatin1String("Can't open lib")) ||
        driverText.contains(QLatin1String("Data source name not found")))
        return {QStringLiteral("找不到 ODBC 驱动：") + s.odbcDriver,
                {QStringLiteral("OdbcDriver")}};
    return {QStringLiteral("无法连接数据库服务器：") + s.svr,
            {QStringLiteral("Svr"), QStringLiteral("UID"), QStringLiteral("PWD"),
             QStringLiteral("DBname")}};
}

// Whether the file starts as every SQLite database file does.
bool looksLikeSqliteFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Files shorter than 100 bytes are refused before the 16-byte header, including its final zero
    // byte, is compared.
    return f.size() >= 100 && f.read(16) == QByteArray("SQLite format 3\0", 16);
}
} // namespace

// Builds the clerk's message: the reason, then (only when a settings path is known) the keys to
// check, then the missing keys that are among those keys, then the driver text, each on a new
// "\r\n" line. With keys UID and PWD and missingKeys {PWD, Svr}, only PWD is named as missing.
QString connectionFailureText(const DbSettings &settings, const QString &what,
                              const QStringList &keysToCheck, const QString &driverText)
{
    QString text = what;
    if (!settings.sourcePath.isEmpty()) {
        text += QStringLiteral("\r\n请检查数据库设置文件 ") + settings.sourcePath +
                QStringLiteral(" 中 [DBConfig] 的 ") + keysToCheck.join(u'、') +
                QStringLiteral(" 设置。");
        // Missing keys are named where they may be the cause.
        QStringList missing;
        for (const QString &key : settings.missingKeys)
            if (keysToCheck.contains(key))
                missing.append(key);
        // Missing keys are only worth naming when the file was found and read; otherwise every key
        // is missing for that reason alone.
        if (settings.fileFound && settings.readError.isEmpty() && !missing.isEmpty())
            text += QStringLiteral("\r\n设置文件中没有 ") + missing.join(u'、') +
                    QStringLiteral(" 设置。");
    }
    if (!driverText.isEmpty())
        text += QStringLiteral("\r\n") + driverText;
    return text;
}

// The connection values come from the parameters, not from m_settings: for SQL Server they go into
// the ODBC connection string, and for SQLite dbname is the file path. Every failure returns
// through fail, which shows the message and yields false.
bool Database::Cnndb(const QString &uid, const QString &pwd, const QString &dbname,
                     const QString &svr)
{
    const auto fail = [this](const QString &what, const QStringList &keys,
                             const QString &driverText = QString()) {
        m_prompter.inform(QStringLiteral("Cnndb信息文本"),
                          QStringLiteral("错误信息：") +
                              connectionFailureText(m_settings, what, keys, driverText));
        return false;
    };
    const QStringList all{QStringLiteral("Svr"), QStringLiteral("UID"), QStringLiteral("PWD"),
                          QStringLiteral("DBname")};
    // A new connection replaces the earlier one, also when it fails.
    closeConnection();
    // Without a settings file there is nothing to connect to.
    if (!m_settings.fileFound)
        return fail(QStringLiteral("找不到数据库设置文件：") + m_settings.sourcePath, all);
    // The read error goes in as driver text, so its wording ends the message.
    if (!m_settings.readError.isEmpty())
        return fail(QStringLiteral("数据库设置文件无法读取：") + m_settings.sourcePath, all,
                    m_settings.readError);

    QString error;
    const QStringList dbnameKey{QStringLiteral("DBname")};
    if (m_settings.isSqlite()) {
        // The dialect is switched before the open, so it stays switched even when the open then
        // fails.
        m_dialect = SqlDialect::sqlite();
        m_connectionString = dbname;
        // Without this test an SQLite open of a missing path would create a new empty file there.
        if (!QFileInfo(dbname).isFile())
            return fail(QStringLiteral("数据库文件不存在：") + dbname, dbnameKey);
        // Checked before SQLite sees the file, so nothing is ever written to it.
        if (!looksLikeSqliteFile(dbname))
            return fail(QStringLiteral("文件不是数据库：") + dbname, dbnameKey);
        if (!openWith(QStringLiteral("QSQLITE"), dbname, &error))
            return fail(QStringLiteral("数据库文件无法打开：") + dbname, dbnameKey, error);
    } else {
        m_dialect = SqlDialect::sqlServer();
        // An empty OdbcDriver setting falls back to FreeTDS.
        const QString driver =
            m_settings.odbcDriver.isEmpty() ? QStringLiteral("FreeTDS") : m_settings.odbcDriver;
        OdbcRefusal refused;
        const std::optional<QString> cs =
            odbcConnectionString(driver, uid, pwd, dbname, svr, &refused);
        if (!cs) {
            // A refused setting leaves no connection string behind, and the message names only the
            // setting that was refused.
            m_connectionString.clear();
            return fail(refused.setting + QStringLiteral(" 设置") + refused.reason +
                            QStringLiteral("，因此没有连接。"),
                        {refused.setting});
        }
        m_connectionString = *cs;
        QString native;
        if (!openWith(QStringLiteral("QODBC"), m_connectionString, &error, &native)) {
            // The failure is judged against the values actually used, the parameters and the
            // effective driver, which can differ from those in the settings file.
            DbSettings used = m_settings;
            used.uid = uid;
            used.dbname = dbname;
            used.svr = svr;
            used.odbcDriver = driver;
            const ServerFailure f = judgeServerFailure(used, native, error);
            return fail(f.what, f.keys, error);
        }
    }
    // A database without the suite's tables is the wrong database: found now,
    // not as a failing query at every press of the login button.
    const DbRows probe =
        query(QStringLiteral("SELECT 工号 FROM 员工档案 WHERE 1 = 0"));
    // The probe returns no rows whatever the data; it fails only when the table or column is
    // absent. The connection is closed so that isOpen reports false afterwards.
    if (!probe.ok()) {
        closeConnection();
        return fail(QStringLiteral("数据库中没有本系统的数据表：") + dbname, dbnameKey,
                    *probe.error);
    }
    return true;
}

// Opens a file directly, without the settings-file checks, the header test or the table probe of
// Cnndb, and marks the settings as SQLite. error may be null when the caller wants only the
// result.
bool Database::openSqliteFile(const QString &path, QString *error)
{
    m_settings.driver = QStringLiteral("sqlite");
    m_dialect = SqlDialect::sqlite();
    m_connectionString = path;
    QString e;
    if (!QFileInfo(path).isFile()) {
        e = QStringLiteral("数据库文件不存在：") + path;
        if (error)
            *error = e;
        return false;
    }
    const bool ok = openWith(QStringLiteral("QSQLITE"), path, &e);
    if (!ok && error)
        *error = e;
    return ok;
}

void Database::closeConnection()
{
    if (m_connectionName.isEmpty())
        return;
    {
        QSqlDatabase old = QSqlDatabase::database(m_connectionName, false);
        old.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    // An empty name is what isOpen and ReopenConnection test for "no connection".
    m_connectionName.clear();
}

bool Database::openWith(const QString &driverName, const QString &connectString, QString *error,
                        QString *nativeCodes)
{
    // A new connection object replaces any earlier one.
    closeConnection();
    // The counter is raised before use, so the first connection carries the number 1.
    m_connectionName = QStringLiteral("tarvessa-%1").arg(++s_nextId);
    m_driverName = driverName;
    QSqlDatabase db = QSqlDatabase::addDatabase(driverName, m_connectionName);
    // The handle is invalid when Qt has no plugin for the driver; the new name stays set, but
    // isOpen still reports false.
    if (!db.isValid()) {
        *error = QStringLiteral("数据库驱动不可用：") + driverName;
        return false;
    }
    db.setDatabaseName(connectString);
    if (driverName == QLatin1String("QODBC")) {
        // Both timeouts are in seconds; the SQLite busy timeout below is in milliseconds, so each
        // side waits about 30 seconds.
        db.setConnectOptions(
            QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30;SQL_ATTR_CONNECTION_TIMEOUT=30"));
        // money and decimal columns arrive as their exact text, not as a double
        // that cannot hold fifteen digits and four decimals.
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    }
    else
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!db.open()) {
        const QSqlError e = db.lastError();
        *error = e.text().trimmed();
        if (nativeCodes)
            *nativeCodes = e.nativeErrorCode();
        // Some drivers fail without any text; the clerk then still gets a reason.
        if (error->isEmpty())
            *error = QStringLiteral("无法连接数据库");
        return false;
    }
    if (driverName == QLatin1String("QSQLITE")) {
        QSqlQuery q(db);
        // SQLite enforces foreign keys only when each connection asks for it; the result of this
        // statement is not checked.
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    return true;
}

// Closes and reopens the same connection object with the stored connection string. The result of
// open is not checked, so callers learn the outcome from isOpen.
void Database::ReopenConnection()
{
    if (m_connectionName.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    db.close();
    db.setDatabaseName(m_connectionString);
    db.open();
}

bool Database::isOpen() const
{
    // False before any connection, after closeConnection and after a failed open.
    return !m_connectionName.isEmpty() && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// Binds params by position in list order and returns the error text of prepare or exec, or nullopt
// on success.
static std::optional<QString> prepareAndRun(QSqlQuery &q, const QString &sql,
                                            const QVariantList &params)
{
    if (!q.prepare(sql)) {
        return q.lastError().text().trimmed();
    }
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec())
        return q.lastError().text().trimmed();
    return std::nullopt;
}

// Copies every row into memory as a QSqlRecord. An error during the fetch keeps the rows read
// before it, so a failure after three rows gives three rows together with the error.
DbRows Database::query(const QString &sql, const QVariantList &params) const
{
    DbRows result;
    if (!isOpen()) {
        result.error = QStringLiteral("数据库没有连接");
        return result;
    }
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (auto e = prepareAndRun(q, sql, params)) {
        result.error = e;
        return result;
    }
    while (q.next())
        result.rows.append(q.record());
    if (q.lastError().isValid())
        result.error = q.lastError().text().trimmed();
    return result;
}

// Streams the rows to the callback without storing them; each call sees the query positioned on
// its current row.
DbStatus Database::forEachRow(const QString &sql, const QVariantList &params,
                              const std::function<void(const QSqlQuery &)> &row) const
{
    if (!isOpen())
        return DbStatus::failure(QStringLiteral("数据库没有连接"));
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (auto e = prepareAndRun(q, sql, params))
        return DbStatus::failure(*e);
    while (q.next())
        row(q);
    if (q.lastError().isValid())
        return DbStatus::failure(q.lastError().text().trimmed());
    return {};
}

DbStatus Database::exec(const QString &sql, const QVariantList &params) const
{
    QString error;
    if (!execCount(sql, params, &error))
        return DbStatus::failure(error);
    return {};
}

// Returns the count of affected rows, which Qt gives as -1 when the driver cannot tell; exec
// counts that as success too.
std::optional<int> Database::execCount(const QString &sql, const QVariantList &params,
                                       QString *error) const
{
    if (!isOpen()) {
        if (error)
            *error = QStringLiteral("数据库没有连接");
        return std::nullopt;
    }
    QSqlQuery q(connection());
    if (auto e = prepareAndRun(q, sql, params)) {
        if (error)
            *error = *e;
        return std::nullopt;
    }
    return q.numRowsAffected();
}

// Runs a script statement by statement without parameters, cutting a statement only where a line
// ends in ';', so a ';' inside a line does not split it. Lines starting "--" are dropped, as are
// blank lines before a statement; a last statement without ';' still runs, and a failure reports
// its first 400 characters.
DbStatus Database::runScript(const QString &script) const
{
    QString statement;
    const QStringList lines = script.split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("--")) || (statement.isEmpty() && line.isEmpty()))
            continue;
        statement += raw;
        statement += u'\n';
        if (line.endsWith(u';')) {
            QSqlQuery q(connection());
            if (!q.exec(statement))
                return DbStatus::failure(q.lastError().text().trimmed() + QStringLiteral("\n") +
                                         statement.left(400));
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty()) {
        QSqlQuery q(connection());
        if (!q.exec(statement))
            return DbStatus::failure(q.lastError().text().trimmed());
    }
    return {};
}

Transaction::Transaction(const Database &db) : m_db(db.connection())
{
    // The connection handle is taken at construction; a failed start is remembered and reported by
    // commit.
    m_started = m_db.transaction();
    if (!m_started)
        m_startError = m_db.lastError().text().trimmed();
}

Transaction::~Transaction()
{
    if (m_started && !m_done)
        m_db.rollback();
}

DbStatus Transaction::commit()
{
    if (!m_started)
        return DbStatus::failure(m_startError.value_or(QStringLiteral("事务没有开始")));
    // Marked done before committing, so the destructor never rolls back a second time; a failed
    // commit rolls back here instead.
    m_done = true;
    if (!m_db.commit()) {
        const QString e = m_db.lastError().text().trimmed();
        m_db.rollback();
        return DbStatus::failure(e);
    }
    return {};
}

namespace {
// "yyyy-MM-dd", optionally followed by " HH:mm:ss" or "THH:mm:ss" (and a
// fraction, which is dropped): the form date-times are stored in. Read by hand,
// since a list reads several of them per row.
QDateTime parseStoredDateTime(QStringView s)
{
    // Reads exactly count digits starting at from, failing when the string is too short or any
    // character is not a digit.
    auto digits = [&s](qsizetype from, qsizetype count, int *out) {
        if (from + count > s.size())
            return false;
        int n = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            n = n * 10 + (c - u'0');
        }
        *out = n;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (!digits(0, 4, &y) || s.size() < 10 || s[4] != u'-' || !digits(5, 2, &mo) ||
        s[7] != u'-' || !digits(8, 2, &d))
        return {};
    // Lengths are tested step by step: 10 characters is the date alone, 16 adds hours and minutes,
    // 19 adds seconds, and anything past 19 must start with '.' and is ignored.
    if (s.size() > 10) {
        if ((s[10] != u' ' && s[10] != u'T') || !digits(11, 2, &h) || s.size() < 16 ||
            s[13] != u':' || !digits(14, 2, &mi))
            return {};
        if (s.size() > 16 && (s[16] != u':' || !digits(17, 2, &se)))
            return {};
        if (s.size() > 19 && s[19] != u'.')
            return {};
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, se);
    // Digits that pass the format but not the calendar, such as month 13 or hour 25, give an
    // invalid QDateTime.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}
} // namespace

// NULL and invalid values give an invalid QDateTime, a plain date gives the start of its day, and
// text tries the fast parser first and falls back to Qt's ISO parsing for forms it does not read.
QDateTime dateTimeFromVariant(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    const QDateTime d = parseStoredDateTime(s);
    if (d.isValid())
        return d;
    return QDateTime::fromString(s, Qt::ISODate);
}

namespace field {
QString text(const QSqlRecord &r, const QString &name)
{
    const QVariant v = r.value(name);
    // A NULL column gives a null QString, so callers see it as empty.
    return v.isNull() ? QString() : v.toString();
}
QString text(const QSqlRecord &r, int index)
{
    const QVariant v = r.value(index);
    return v.isNull() ? QString() : v.toString();
}
// NULL reads as false; non-bool values count as true only when they convert to a nonzero integer,
// so the text "1" is true but the text "true" converts to 0 and is false.
bool flag(const QSqlRecord &r, const QString &name)
{
    const QVariant v = r.value(name);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return v.toLongLong() != 0;
}
QDateTime dateTime(const QSqlRecord &r, const QString &name)
{
    return dateTimeFromVariant(r.value(name));
}
qint64 integer(const QSqlRecord &r, const QString &name)
{
    // NULL and non-numeric values both read as 0, the same as a stored 0; isNull tells them apart.
    return r.value(name).toLongLong();
}
bool isNull(const QSqlRecord &r, const QString &name)
{
    return r.value(name).isNull();
}
} // namespace field
