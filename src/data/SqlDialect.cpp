/*
 * Supplies the SQL fragments that differ between SQL Server and SQLite, each chosen through one of
 * the two factory functions. Each fragment method wraps the column or expression text it is given,
 * ready to be spliced into a statement. The two static pattern builders escape the value with a
 * backslash, for use with ESCAPE '\'.
 */
#include "SqlDialect.h"

namespace {

class SqlServerDialect final : public SqlDialect
{
public:
    QString name() const override { return QStringLiteral("sqlserver"); }
    QString dayKey(const QString &c) const override
    {
        // Style 112 formats a date as yyyymmdd, and varchar(8) holds all eight characters;
        // monthKey keeps the first six with LEFT.
        return QStringLiteral("CONVERT(varchar(8), %1, 112)").arg(c);
    }
    QString monthKey(const QString &c) const override
    {
        return QStringLiteral("LEFT(CONVERT(varchar(8), %1, 112), 6)").arg(c);
    }
    QString now() const override { return QStringLiteral("GETDATE()"); }
    QString length(const QString &e) const override { return QStringLiteral("LEN(%1)").arg(e); }
    QVariant dateTime(const QDateTime &v) const override
    {
        // ISO 8601 with "T" is read the same whatever the login's DATEFORMAT.
        return v.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
};

class SqliteDialect final : public SqlDialect
{
public:
    QString name() const override { return QStringLiteral("sqlite"); }
    QString dayKey(const QString &c) const override
    {
        // QString::arg replaces only %1, so strftime's %Y, %m and %d pass through unchanged.
        return QStringLiteral("strftime('%Y%m%d', %1)").arg(c);
    }
    QString monthKey(const QString &c) const override
    {
        return QStringLiteral("strftime('%Y%m', %1)").arg(c);
    }
    QString now() const override { return QStringLiteral("datetime('now', 'localtime')"); }
    QString length(const QString &e) const override { return QStringLiteral("length(%1)").arg(e); }
    QVariant dateTime(const QDateTime &v) const override
    {
        // SQLite has no date type. This text form compares in time order and is a form that
        // strftime reads.
        return v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
};

} // namespace

namespace {
// The value with LIKE's wildcard characters (and the escape character itself)
// escaped by "\"; SQL Server also reads "[" as the start of a set.
QString escapeLike(const QString &value)
{
    QString v;
    // The two extra characters make room for the % signs the callers add; each escape beyond that
    // grows the string.
    v.reserve(value.size() + 2);
    for (QChar c : value) {
        // For example "5%_a" becomes "5\%\_a", and containsPattern turns it into "%5\%\_a%".
        if (c == u'\\' || c == u'%' || c == u'_' || c == u'[')
            v += u'\\';
        v += c;
    }
    return v;
}
} // namespace

QString SqlDialect::containsPattern(const QString &value)
{
    return u'%' + escapeLike(value) + u'%';
}

QString SqlDialect::endsWithPattern(const QString &value)
{
    return u'%' + escapeLike(value);
}

std::unique_ptr<SqlDialect> SqlDialect::sqlServer()
{
    return std::make_unique<SqlServerDialect>();
}

std::unique_ptr<SqlDialect> SqlDialect::sqlite()
{
    return std::make_unique<SqliteDialect>();
}
