#pragma once
// What differs between SQL Server and the embedded SQLite database. The
// statements of the program are written once, with these pieces spliced in
// (never a value: values are always bound).
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

class SqlDialect
{
public:
    virtual ~SqlDialect() = default;
    virtual QString name() const = 0;
    // "yyyymmdd" of a date-time column (SQL Server's style-112 conversion).
    virtual QString dayKey(const QString &column) const = 0;
    // "yyyymm" of a date-time column: the first six characters of the day key.
    virtual QString monthKey(const QString &column) const = 0;
    // The server's current date and time.
    virtual QString now() const = 0;
    // Length in characters of a text expression.
    virtual QString length(const QString &expr) const = 0;
    // The value to bind for a date-time that the program writes.
    virtual QVariant dateTime(const QDateTime &value) const = 0;

    // A bound LIKE pattern "%value%" with the wildcard characters escaped; use
    // with "LIKE ? ESCAPE '\'".
    static QString containsPattern(const QString &value);
    // A bound LIKE pattern "%value": texts that end with the value.
    static QString endsWithPattern(const QString &value);

    static std::unique_ptr<SqlDialect> sqlServer();
    static std::unique_ptr<SqlDialect> sqlite();
};
