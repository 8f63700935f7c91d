#pragma once
#include "Database.h"
#include "ScriptedPrompter.h"

#include <QTemporaryDir>
#include <memory>

// A real SQLite file in a temporary folder, created from the schema (and,
// when asked, filled with the demo data), opened as the shared connection.
class TempDatabase
{
public:
    enum Content { SchemaOnly, DemoData };
    explicit TempDatabase(Content content = SchemaOnly);

    Database &db() { return *m_db; }
    ScriptedPrompter &prompter() { return m_prompter; }
    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }

    // Runs a fixture statement; fails the test when the statement fails.
    void exec(const QString &sql, const QVariantList &params = {});
    // The first column of the first row of a query, for assertions.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    int count(const QString &table, const QString &where = {}, const QVariantList &params = {});

private:
    QTemporaryDir m_dir;
    QString m_path;
    ScriptedPrompter m_prompter;
    std::unique_ptr<Database> m_db;
};

QString readTextFile(const QString &path);
