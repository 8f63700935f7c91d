#pragma once
// The one database connection every window shares, and the ways the program
// reads and changes data through it. Values are always bound parameters ("?"
// placeholders, in order); SQL text is only ever fixed fragments.
#include "DbSettings.h"
#include "SqlDialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class Prompter;
class Money;
class QSqlQuery;

// Outcome of a statement: the database's own error text when it failed.
struct DbStatus
{
    std::optional<QString> error;
    bool ok() const { return !error.has_value(); }
    static DbStatus failure(const QString &text) { return DbStatus{text}; }
};

// A read: every row of a forward-only, read-only result, read to the end.
struct DbRows
{
    std::optional<QString> error;
    QList<QSqlRecord> rows;
    bool ok() const { return !error.has_value(); }
    bool isEmpty() const { return rows.isEmpty(); }
};

class Database
{
public:
    explicit Database(Prompter &prompter);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Reads the database settings and connects with Cnndb. On failure shows
    // "数据库连接失败!" (title "连接提示") after Cnndb's own message and returns false.
    bool OpenDatabase();
    bool OpenDatabase(const DbSettings &settings);

    // Opens a new shared connection with SQL Server authentication (login name,
    // password, database, server, in that order) and a 30-second connection
    // time-out, replacing any earlier one, and saves the connection string.
    // On failure shows "错误信息：" + what went wrong, the settings file and the
    // setting to check, and the driver's own text (title "Cnndb信息文本"), and
    // returns false. With the "sqlite" driver the database argument is the file
    // path; a missing file is an error, never created, and a file that is not
    // an SQLite database is never opened. A database without the suite's
    // tables counts as a connection that cannot be opened.
    bool Cnndb(const QString &uid, const QString &pwd, const QString &dbname, const QString &svr);

    // Closes the shared connection and opens it again with the saved connection string.
    void ReopenConnection();

    // Opens an existing SQLite file without any prompt (tools and tests).
    bool openSqliteFile(const QString &path, QString *error = nullptr);

    bool isOpen() const;
    const SqlDialect &dialect() const { return *m_dialect; }
    QSqlDatabase connection() const;
    QString savedConnectionString() const { return m_connectionString; }

    DbRows query(const QString &sql, const QVariantList &params = {}) const;
    // A forward-only read that hands each row to `row` as it comes, without
    // copying it into a record: for long lists.
    DbStatus forEachRow(const QString &sql, const QVariantList &params,
                        const std::function<void(const QSqlQuery &)> &row) const;
    DbStatus exec(const QString &sql, const QVariantList &params = {}) const;
    // The number of rows a change touched, or the error.
    std::optional<int> execCount(const QString &sql, const QVariantList &params = {},
                                 QString *error = nullptr) const;

    // Runs a script of statements separated by ";" at the end of a line;
    // "--" lines are comments. Stops at the first failing statement.
    DbStatus runScript(const QString &script) const;

    // The value to bind for a date-time the program writes.
    QVariant dateTime(const QDateTime &value) const { return m_dialect->dateTime(value); }

private:
    bool openWith(const QString &driverName, const QString &connectString, QString *error,
                  QString *nativeCodes = nullptr);
    void closeConnection();

    Prompter &m_prompter;
    DbSettings m_settings;
    QString m_connectionName;
    QString m_driverName;
    QString m_connectionString;
    std::unique_ptr<SqlDialect> m_dialect;
    static int s_nextId;
};

// Several statements that must all happen or none: the return of a voucher,
// the linking of a bank transaction. Rolls back unless commit() succeeded.
class Transaction
{
public:
    explicit Transaction(const Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool started() const { return m_started; }
    std::optional<QString> startError() const { return m_startError; }
    DbStatus commit();

private:
    QSqlDatabase m_db;
    bool m_started = false;
    bool m_done = false;
    std::optional<QString> m_startError;
};

// The explanation of a failed connection: `what`, then the settings file and
// the settings to check (and the keys the file lacks), then the driver's text.
QString connectionFailureText(const DbSettings &settings, const QString &what,
                              const QStringList &keysToCheck, const QString &driverText);

// Reading record values with the program's Null rules.
namespace field {
// Text; Null gives empty text.
QString text(const QSqlRecord &r, const QString &name);
QString text(const QSqlRecord &r, int index);
// Flag; Null reads as 0.
bool flag(const QSqlRecord &r, const QString &name);
// Date-time; Null or unreadable gives an invalid QDateTime.
QDateTime dateTime(const QSqlRecord &r, const QString &name);
// Integer key.
qint64 integer(const QSqlRecord &r, const QString &name);
bool isNull(const QSqlRecord &r, const QString &name);
} // namespace field

// A date-time read from either database: QDateTime values, or the texts
// SQLite stores ("yyyy-MM-dd HH:mm:ss", ISO with "T", a bare date).
QDateTime dateTimeFromVariant(const QVariant &v);
