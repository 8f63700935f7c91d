#include "Database.h"
#include "DbSettings.h"
#include "ScriptedPrompter.h"
#include "TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include "QtPrinters.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points the per-user settings at a temporary folder for the test's lifetime.
class ConfigHome
{
public:
    ConfigHome()
    {
        m_old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }
    ~ConfigHome()
    {
        qputenv("XDG_CONFIG_HOME", m_old);
    }
    void write(const QString &ini)
    {
        QDir().mkpath(m_dir.path() + QStringLiteral("/Halvero2011"));
        QFile f(m_dir.path() + QStringLiteral("/Halvero2011/Halvero2011.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini.toUtf8());
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// A loopback port that nothing listens on.
quint16 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

} // namespace

TEST(DbSettings, MissingKeysReadEmptyAndDriverDefaults)
{
    ConfigHome home;
    home.write(QStringLiteral("[DBConfig]\nSvr=db01\nUID=finance\n"));
    const DbSettings s = DbSettings::load();
    EXPECT_EQ(s.svr, QStringLiteral("db01"));
    EXPECT_EQ(s.uid, QStringLiteral("finance"));
    EXPECT_TRUE(s.pwd.isEmpty());
    EXPECT_TRUE(s.dbname.isEmpty());
    EXPECT_EQ(s.driver, QStringLiteral("sqlserver"));
    EXPECT_EQ(s.odbcDriver, QStringLiteral("FreeTDS"));
    EXPECT_FALSE(s.isSqlite());
}

// Reads a connection string the way an ODBC driver manager does: "key=value"
// pairs separated by ";", a value in braces may hold ";" and "}}" for "}".
static QList<QPair<QString, QString>> parseOdbc(const QString &cs)
{
    QList<QPair<QString, QString>> out;
    int i = 0;
    while (i < cs.size()) {
        const int eq = int(cs.indexOf(u'=', i));
        if (eq < 0)
            break;
        const QString key = cs.mid(i, eq - i);
        QString value;
        i = eq + 1;
        if (i < cs.size() && cs[i] == u'{') {
            ++i;
            while (i < cs.size()) {
                if (cs[i] == u'}') {
                    if (i + 1 < cs.size() && cs[i + 1] == u'}') {
                        value += u'}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += cs[i++];
            }
        } else {
            while (i < cs.size() && cs[i] != u';')
                value += cs[i++];
        }
        out.append({key, value});
        if (i < cs.size() && cs[i] == u';')
            ++i;
    }
    return out;
}

TEST(DbSettings, NoValueCanAddAConnectionKeyword)
{
    const QString hostile[] = {QStringLiteral("it's"), QStringLiteral("a;Trusted_Connection=yes"),
                               QStringLiteral("x};DRIVER={evil"), QStringLiteral("}}{"), QString()};
    for (const QString &value : hostile) {
        const QString cs = odbcConnectionString(QStringLiteral("FreeTDS"), value, value, QString(),
                                                QStringLiteral("db01,1433"));
        const auto pairs = parseOdbc(cs);
        QStringList keys;
        for (const auto &p : pairs)
            keys << p.first;
        EXPECT_EQ(keys, (QStringList{QStringLiteral("DRIVER"), QStringLiteral("SERVER"),
                                     QStringLiteral("PORT"), QStringLiteral("DATABASE"),
                                     QStringLiteral("UID"), QStringLiteral("PWD"),
                                     QStringLiteral("ClientCharset")}))
            << cs.toStdString();
        ASSERT_EQ(pairs.size(), 7) << cs.toStdString();
        EXPECT_EQ(pairs[1].second, QStringLiteral("db01"));
        EXPECT_EQ(pairs[2].second, QStringLiteral("1433"));
        EXPECT_EQ(pairs[3].second, QString()); // a missing DBname stays empty
        EXPECT_EQ(pairs[4].second, value);
        EXPECT_EQ(pairs[5].second, value);
    }
}

TEST(Connection, FailedSqlServerConnectionShowsBothMessagesInOrder)
{
    ScriptedPrompter prompter;
    Database db(prompter);
    DbSettings s;
    s.driver = QStringLiteral("sqlserver");
    s.odbcDriver = QStringLiteral("FreeTDS");
    s.svr = QStringLiteral("127.0.0.1,%1").arg(closedPort());
    s.uid = QStringLiteral("sa");
    s.pwd = QStringLiteral("secret");
    s.dbname = QStringLiteral("公司");
    EXPECT_FALSE(db.OpenDatabase(s));
    EXPECT_FALSE(db.isOpen());
    ASSERT_EQ(prompter.prompts.size(), 2);
    EXPECT_EQ(prompter.prompts[0].title, QStringLiteral("Cnndb信息文本"));
    EXPECT_TRUE(prompter.prompts[0].text.startsWith(QStringLiteral("错误信息：")));
    EXPECT_GT(prompter.prompts[0].text.size(), QStringLiteral("错误信息：").size());
    EXPECT_FALSE(prompter.prompts[0].text.contains(QStringLiteral("secret")));
    EXPECT_EQ(prompter.prompts[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompter.prompts[1].title, QStringLiteral("连接提示"));
    EXPECT_EQ(prompter.prompts[1].text, QStringLiteral("数据库连接失败!"));
    EXPECT_EQ(prompter.prompts[1].icon, PromptIcon::Information);
}

TEST(Connection, SqliteSettingsOpenTheFileAndNeverCreateOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("company.sqlite"));
    ScriptedPrompter prompter;
    Database db(prompter);
    DbSettings s;
    s.driver = QStringLiteral("sqlite");
    s.dbname = path;
    EXPECT_FALSE(db.OpenDatabase(s));
    EXPECT_FALSE(QFile::exists(path)); // a typo in the path must not leave an empty database behind
    ASSERT_EQ(prompter.prompts.size(), 2);
    EXPECT_TRUE(prompter.prompts[0].text.contains(path));

    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    prompter.clear();
    EXPECT_TRUE(db.OpenDatabase(s));
    EXPECT_TRUE(prompter.prompts.isEmpty());
    EXPECT_EQ(db.dialect().name(), QStringLiteral("sqlite"));
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (v TEXT)")).ok());
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("O'Brien")}).ok());
    db.ReopenConnection();
    ASSERT_TRUE(db.isOpen());
    const DbRows r = db.query(QStringLiteral("SELECT v FROM t WHERE v = ?"), {QStringLiteral("O'Brien")});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.rows.size(), 1);
}

// A streamed read gives every value as the Qt driver's read does: Null,
// integer, real, text (Chinese, a quote, empty) and bytes, with bound values
// of every kind; a statement that fails is an error, not an empty list.
TEST(Connection, StreamedRowsGiveTheDriversValues)
{
    TempDatabase t;
    t.exec(QStringLiteral("CREATE TABLE 值 (a, b, c, d, e)"));
    t.exec(QStringLiteral("INSERT INTO 值 VALUES (NULL, 42, 1281.5, '示例市''绿源', X'00ff')"));
    t.exec(QStringLiteral("INSERT INTO 值 VALUES ('', -7, 0.1, '2026-12-13 09:15:30', NULL)"));
    const QString sql = QStringLiteral("SELECT a, b, c, d, e FROM 值 WHERE b <> ? AND d <> ? AND c <> ?"
                                       " ORDER BY b");
    const QVariantList params{99, QStringLiteral("无"), 2.5};
    const DbRows expected = t.db().query(sql, params);
    ASSERT_TRUE(expected.ok());
    ASSERT_EQ(expected.rows.size(), 2);
    int n = 0;
    const DbStatus s = t.db().streamRows(sql, params, [&](const DbRow &row) {
        const QSqlRecord &r = expected.rows.at(n++);
        for (int c = 0; c < r.count(); ++c) {
            EXPECT_EQ(row.value(c).typeId(), r.value(c).typeId()) << n << "," << c;
            EXPECT_EQ(row.value(c), r.value(c)) << n << "," << c;
            EXPECT_EQ(row.isNull(c), r.isNull(c)) << n << "," << c;
            EXPECT_EQ(row.text(c), r.isNull(c) ? QString() : r.value(c).toString()) << n << "," << c;
        }
    });
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(t.db().streamRows(QStringLiteral("SELECT 无此列 FROM 值"), {}, [](const DbRow &) {}).ok());
}
