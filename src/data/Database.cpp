#include "Database.h"

#include "Money.h"
#include "Prompter.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

int Database::s_nextId = 0;

Database::Database(Prompter &prompter)
    : m_prompter(prompter), m_dialect(SqlDialect::sqlServer())
{
}

Database::~Database()
{
    if (!m_connectionName.isEmpty()) {
        {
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
    m_settings = settings;
    if (Cnndb(settings.uid, settings.pwd, settings.dbname, settings.svr))
        return true;
    m_prompter.inform(QStringLiteral("连接提示"), QStringLiteral("数据库连接失败!"));
    return false;
}

bool Database::Cnndb(const QString &uid, const QString &pwd, const QString &dbname,
                     const QString &svr)
{
    QString error;
    bool ok;
    if (m_settings.isSqlite()) {
        m_dialect = SqlDialect::sqlite();
        m_connectionString = dbname;
        if (!QFileInfo(dbname).isFile()) {
            error = QStringLiteral("数据库文件不存在：") + dbname;
            ok = false;
        } else {
            ok = openWith(QStringLiteral("QSQLITE"), dbname, &error);
        }
    } else {
        m_dialect = SqlDialect::sqlServer();
        const QString driver =
            m_settings.odbcDriver.isEmpty() ? QStringLiteral("FreeTDS") : m_settings.odbcDriver;
        m_connectionString = odbcConnectionString(driver, uid, pwd, dbname, svr);
        ok = openWith(QStringLiteral("QODBC"), m_connectionString, &error);
    }
    if (!ok)
        m_prompter.inform(QStringLiteral("Cnndb信息文本"), QStringLiteral("错误信息：") + error);
    return ok;
}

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

bool Database::openWith(const QString &driverName, const QString &connectString, QString *error)
{
    // A new connection object replaces any earlier one.
    if (!m_connectionName.isEmpty()) {
        {
            QSqlDatabase old = QSqlDatabase::database(m_connectionName, false);
            old.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_connectionName = QStringLiteral("tarvessa-%1").arg(++s_nextId);
    m_driverName = driverName;
    QSqlDatabase db = QSqlDatabase::addDatabase(driverName, m_connectionName);
    if (!db.isValid()) {
        *error = QStringLiteral("数据库驱动不可用：") + driverName;
        return false;
    }
    db.setDatabaseName(connectString);
    if (driverName == QLatin1String("QODBC"))
        db.setConnectOptions(
            QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30;SQL_ATTR_CONNECTION_TIMEOUT=30"));
    else
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!db.open()) {
        const QSqlError e = db.lastError();
        *error = e.text().trimmed();
        if (error->isEmpty())
            *error = QStringLiteral("无法连接数据库");
        return false;
    }
    if (driverName == QLatin1String("QSQLITE")) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    return true;
}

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
    return !m_connectionName.isEmpty() && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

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
    m_done = true;
    if (!m_db.commit()) {
        const QString e = m_db.lastError().text().trimmed();
        m_db.rollback();
        return DbStatus::failure(e);
    }
    return {};
}

namespace {
struct StoredDateTime
{
    QDate date;
    QTime time;
};

// "yyyy-MM-dd", optionally followed by " HH:mm:ss" or "THH:mm:ss" (and a
// fraction, which is dropped): the form date-times are stored in. Read by hand,
// since a list reads several of them per row.
std::optional<StoredDateTime> parseStoredDateTime(QStringView s)
{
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
        return std::nullopt;
    if (s.size() > 10) {
        if ((s[10] != u' ' && s[10] != u'T') || !digits(11, 2, &h) || s.size() < 16 ||
            s[13] != u':' || !digits(14, 2, &mi))
            return std::nullopt;
        if (s.size() > 16 && (s[16] != u':' || !digits(17, 2, &se)))
            return std::nullopt;
        if (s.size() > 19 && s[19] != u'.')
            return std::nullopt;
    }
    const StoredDateTime t{QDate(y, mo, d), QTime(h, mi, se)};
    if (!t.date.isValid() || !t.time.isValid())
        return std::nullopt;
    return t;
}
} // namespace

QDateTime dateTimeFromVariant(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    if (const auto t = parseStoredDateTime(s))
        return QDateTime(t->date, t->time);
    return QDateTime::fromString(s, Qt::ISODate);
}

QString dayText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString s = v.toString();
    const QStringView trimmed = QStringView(s).trimmed();
    // The stored wall-clock text names its day in its first ten characters.
    if (parseStoredDateTime(trimmed))
        return trimmed.left(10).toString();
    const QDateTime d = QDateTime::fromString(trimmed.toString(), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

namespace field {
QString text(const QSqlRecord &r, const QString &name)
{
    const QVariant v = r.value(name);
    return v.isNull() ? QString() : v.toString();
}
QString text(const QSqlRecord &r, int index)
{
    const QVariant v = r.value(index);
    return v.isNull() ? QString() : v.toString();
}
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
    return r.value(name).toLongLong();
}
bool isNull(const QSqlRecord &r, const QString &name)
{
    return r.value(name).isNull();
}
} // namespace field
