/*
 * Builds a throwaway SQLite database in a temporary directory, runs the schema script on it and,
 * for DemoData, the demo script after it. It wraps queries in gtest checks. Failures are recorded
 * with EXPECT or ADD_FAILURE and turned into empty results, so the test goes on and fails at its
 * own checks.
 */
#include "TempDatabase.h"

#include "TestPaths.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

QString readTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        // The failure is already recorded; the empty text becomes an empty script.
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

TempDatabase::TempDatabase(Content content)
{
    m_path = m_dir.filePath(QStringLiteral("tarvessa.sqlite"));
    {
        QFile f(m_path);
        f.open(QIODevice::WriteOnly); // an empty file is an empty SQLite database
    }
    m_db = std::make_unique<Database>(m_prompter);
    QString error;
    if (!m_db->openSqliteFile(m_path, &error)) {
        ADD_FAILURE() << "cannot open " << m_path.toStdString() << ": " << error.toStdString();
        // The Database object exists but is not open, and no script runs.
        return;
    }
    DbStatus s = m_db->runScript(readTextFile(testpaths::schemaFile()));
    EXPECT_TRUE(s.ok()) << s.error.value_or(QString()).toStdString();
    if (content == DemoData) {
        s = m_db->runScript(readTextFile(testpaths::demoDataFile()));
        EXPECT_TRUE(s.ok()) << s.error.value_or(QString()).toStdString();
    }
}

void TempDatabase::exec(const QString &sql, const QVariantList &params)
{
    const DbStatus s = m_db->exec(sql, params);
    EXPECT_TRUE(s.ok()) << sql.toStdString() << ": " << s.error.value_or(QString()).toStdString();
}

QVariant TempDatabase::scalar(const QString &sql, const QVariantList &params)
{
    const DbRows r = m_db->query(sql, params);
    EXPECT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.value_or(QString()).toStdString();
    // A null QVariant, so callers' toInt() gives 0 for an error or an empty result.
    if (!r.ok() || r.rows.isEmpty())
        return {};
    return r.rows.first().value(0);
}

int TempDatabase::count(const QString &table, const QString &where, const QVariantList &params)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    // An empty where clause counts the whole table.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return scalar(sql, params).toInt();
}
