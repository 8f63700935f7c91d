// Database::streamRows: a list's rows read through SQLite's own interface on
// the shared connection when it is an SQLite one (the values are those the Qt
// driver would make, without a QVariant per column made for every row), else
// through QSqlQuery.
#include "Database.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

// Adapts the current row of a QSqlQuery to DbRow. It holds a reference, so it is only usable
// inside the callback that receives it.
class QueryRow final : public DbRow
{
public:
    explicit QueryRow(const QSqlQuery &q) : m_q(q) {}
    QVariant value(int i) const override { return m_q.value(i); }
    bool isNull(int i) const override { return m_q.isNull(i); }
    QString text(int i) const override
    {
        const QVariant v = m_q.value(i);
        return v.isNull() ? QString() : v.toString();
    }

private:
    const QSqlQuery &m_q;
};

// Reads whatever row the statement is currently on, so one object can serve every step.
class SqliteRow final : public DbRow
{
public:
    explicit SqliteRow(sqlite3_stmt *s) : m_s(s) {}
    QVariant value(int i) const override
    {
        // Uses the storage class of this row's cell, not the column's declared type, so one column
        // can give an integer in one row and text in another.
        switch (sqlite3_column_type(m_s, i)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(m_s, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_s, i);
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            // The blob pointer is only valid until the next step, which is why the bytes are
            // copied into the QByteArray.
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_s, i)),
                              sqlite3_column_bytes(m_s, i));
        default:
            return utf16(i);
        }
    }
    bool isNull(int i) const override { return sqlite3_column_type(m_s, i) == SQLITE_NULL; }
    QString text(int i) const override
    {
        switch (sqlite3_column_type(m_s, i)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_TEXT:
            return utf16(i);
        default:
            return value(i).toString();
        }
    }

private:
    // Texts are stored as UTF-8: read in place and decoded once.
    QString utf16(int i) const
    {
        // sqlite3_column_text is called before sqlite3_column_bytes so that the byte count is the
        // one for the UTF-8 form.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_s, i));
        return QString::fromUtf8(p, sqlite3_column_bytes(m_s, i));
    }
    sqlite3_stmt *m_s;
};

QString sqliteError(sqlite3 *db)
{
    return QString(static_cast<const QChar *>(sqlite3_errmsg16(db))).trimmed();
}

// Binds one parameter at a 1-based position: Null or invalid values as SQL NULL, booleans and
// integers as 64-bit integers, floats as doubles, byte arrays as blobs, and anything else as its
// text.
void bind(sqlite3_stmt *s, int i, const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(s, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(s, i, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(s, i, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is destroyed when this function
        // returns.
        sqlite3_bind_blob(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QString t = v.toString();
        sqlite3_bind_text16(s, i, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
        return;
    }
    }
}

// The connection's own SQLite handle, when the Qt driver is the SQLite one.
sqlite3 *sqliteHandle(const QSqlDatabase &c)
{
    if (!c.driver())
        return nullptr;
    const QVariant h = c.driver()->handle();
    // The handle is only reinterpreted when the driver names it as an sqlite3 pointer; any other
    // driver falls back to QSqlQuery.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

} // namespace

DbStatus Database::streamRows(const QString &sql, const QVariantList &params,
                              const std::function<void(const DbRow &)> &row) const
{
    if (!isOpen())
        return DbStatus::failure(QStringLiteral("数据库没有连接"));
    sqlite3 *db = sqliteHandle(connection());
    if (!db)
        return forEachRow(sql, params, [&row](const QSqlQuery &q) { row(QueryRow(q)); });
    sqlite3_stmt *s = nullptr;
    // Only the first statement in sql is prepared. On failure the error text is taken before
    // finalize, which also accepts a null statement.
    if (sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * 2), &s, nullptr) != SQLITE_OK) {
        const QString e = sqliteError(db);
        sqlite3_finalize(s);
        return DbStatus::failure(e);
    }
    for (int i = 0; i < params.size(); ++i)
        bind(s, i + 1, params.at(i));
    const SqliteRow current(s);
    int rc;
    // Every row is handed over through the same SqliteRow, so the callback must copy anything it
    // keeps before it returns.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        row(current);
    DbStatus status;
    // Stepping stops at the first result that is not a row, and anything but SQLITE_DONE counts as
    // an error. Finalize runs in both cases.
    if (rc != SQLITE_DONE)
        status = DbStatus::failure(sqliteError(db));
    sqlite3_finalize(s);
    return status;
}
