// The suite's settings file read as written, the connection string built
// from it, and what reaches the ODBC driver stack (unixODBC + FreeTDS) and
// the clerk when connecting fails.
#include "Database.h"
#include "DbSettings.h"
#include "FakeTdsServer.h"
#include "ScriptedPrompter.h"
#include "SuiteIni.h"
#include "TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTcpServer>
#include "QtPrinters.h"
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Points the per-user settings at a temporary folder for the test's lifetime.
class ConfigHome
{
public:
    // The QTemporaryDir member is built before this body runs, so the variable points at a fresh,
    // empty folder. Any settings loaded while this object lives are read from there.
    ConfigHome()
    {
        // The previous value is kept so the destructor can restore it, and later tests see the
        // environment as it was.
        m_old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    // Members are destroyed after this body, so the variable is restored while the temporary
    // folder still exists.
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", m_old); }
    void write(const QString &ini) { writeBytes(ini.toUtf8()); }
    // The subfolder is made first because the settings file sits one level below the config home.
    // ASSERT_TRUE in a void helper only returns from the helper, so a failed open leaves the
    // calling test running with no file.
    void writeBytes(const QByteArray &bytes)
    {
        QDir().mkpath(m_dir.path() + QStringLiteral("/Halvero2011"));
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // This path matches the sourcePath that DbSettings::load reports, as checked in
    // MissingKeysReadEmptyAndDriverDefaults. It is also the path the failure messages quote.
    QString path() const { return m_dir.path() + QStringLiteral("/Halvero2011/Halvero2011.ini"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// A loopback port that nothing listens on.
quint16 closedPort()
{
    // Listening on port 0 lets the system choose a free loopback port. Closing the server releases
    // the port, so a connection attempt to it is refused rather than answered.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

QByteArray gbk(const QString &text)
{
    // The ChineseNameGbk row uses these bytes to show that SuiteIni reads a file that is not
    // UTF-8.
    QStringEncoder e("GBK");
    return e.encode(text);
}

// The name becomes the gtest case suffix through the lambda at the end of
// INSTANTIATE_TEST_SUITE_P. An expected value of nullopt means the key is absent, while an empty
// QString means the key is present with an empty value.
struct IniCase
{
    const char *name;
    QByteArray file;
    const char *key;
    std::optional<QString> expected;
};

class SuiteIniValues : public ::testing::TestWithParam<IniCase>
{
};

// fromBytes parses the bytes directly, so these rows need no file on disk and no ConfigHome.
TEST_P(SuiteIniValues, ReadAsWritten)
{
    const IniCase &c = GetParam();
    EXPECT_EQ(SuiteIni::fromBytes(c.file).value(QStringLiteral("DBConfig"), QLatin1String(c.key)),
              c.expected);
}

// Example: in PasswordWithSeparatorsQuotesAndBlanks the line "  PWD = p,a;s\s=w"o rd'  " loses
// only the blanks around the key and at the line's ends. Quotes, comma, semicolon, backslash and
// the inner blank all stay, so no escape or quote handling happens.
INSTANTIATE_TEST_SUITE_P(
    Lines, SuiteIniValues,
    ::testing::Values(
        IniCase{"HostWithPort", "[DBConfig]\r\nSvr=dbserver01,1433\r\n", "Svr",
                QStringLiteral("dbserver01,1433")},
        IniCase{"HostWithInstance", "[DBConfig]\r\nSvr=db01\\SQLEXPRESS\r\n", "Svr",
                QStringLiteral("db01\\SQLEXPRESS")},
        // Only the line's own ends lose their blanks; inside, every character stays.
        IniCase{"PasswordWithSeparatorsQuotesAndBlanks",
                "[DBConfig]\r\n  PWD = p,a;s\\s=w\"o rd'  \r\n", "PWD",
                QStringLiteral("p,a;s\\s=w\"o rd'")},
        IniCase{"TextAfterAValueIsPartOfIt", "[DBConfig]\nSvr=db01 ; the server\n", "Svr",
                QStringLiteral("db01 ; the server")},
        IniCase{"ChineseNameUtf8", "\xEF\xBB\xBF[DBConfig]\r\nDBname=" + QStringLiteral("物业管理").toUtf8() + "\r\n",
                "DBname", QStringLiteral("物业管理")},
        IniCase{"ChineseNameGbk", "[DBConfig]\r\nDBname=" + gbk(QStringLiteral("物业管理")) + "\r\n",
                "DBname", QStringLiteral("物业管理")},
        IniCase{"MissingKey", "[DBConfig]\r\nSvr=db01\r\nUID=\r\n", "PWD", std::nullopt},
        IniCase{"EmptyValueIsThere", "[DBConfig]\r\nUID=\r\n", "UID", QString()},
        IniCase{"KeyOfAnotherSection", "[Login]\r\nPWD=x\r\n[DBConfig]\r\n", "PWD", std::nullopt},
        IniCase{"DuplicateKeyFirstWins", "[DBConfig]\r\nPWD=first\r\nPWD=second\r\n", "PWD",
                QStringLiteral("first")},
        IniCase{"NamesInAnyLetterCase", "[dbconfig]\r\nsVR=db01\r\n", "Svr", QStringLiteral("db01")},
        IniCase{"CommentLines", "[DBConfig]\r\n; Svr=old\r\n# Svr=older\r\nSvr=db01\r\n", "Svr",
                QStringLiteral("db01")}),
    [](const ::testing::TestParamInfo<IniCase> &row) { return std::string(row.param.name); });

// The settings file here lacks PWD and DBname. missingKeys lists them in the order Svr, UID, PWD,
// DBname, the same order the NoSettingsFile message uses. Absent Driver and OdbcDriver fall back
// to sqlserver and FreeTDS.
TEST(DbSettings, MissingKeysReadEmptyAndDriverDefaults)
{
    ConfigHome home;
    home.write(QStringLiteral("[DBConfig]\nSvr=db01\nUID=finance\n"));
    const DbSettings s = DbSettings::load();
    EXPECT_EQ(s.svr, QStringLiteral("db01"));
    EXPECT_EQ(s.uid, QStringLiteral("finance"));
    EXPECT_TRUE(s.pwd.isEmpty());
    EXPECT_TRUE(s.dbname.isEmpty());
    EXPECT_EQ(s.missingKeys, (QStringList{QStringLiteral("PWD"), QStringLiteral("DBname")}));
    EXPECT_EQ(s.driver, QStringLiteral("sqlserver"));
    EXPECT_EQ(s.odbcDriver, QStringLiteral("FreeTDS"));
    EXPECT_FALSE(s.isSqlite());
    EXPECT_EQ(s.sourcePath, home.path());
}

// The settings as the README shows them, a named instance and a password
// with a comma become exactly this connection string.
TEST(DbSettings, ConnectionStringFromTheSettingsFile)
{
    // Svr "dbserver01,1433" is split at the comma into SERVER and PORT. "db01\SQLEXPRESS" goes
    // whole into SERVER with no PORT key. Every value is wrapped in braces, so "a,b;c\d" stays one
    // PWD value.
    struct Row
    {
        const char *ini;
        const char *connection;
    };
    const Row rows[] = {
        {"[DBConfig]\n; SQL Server host\nSvr=dbserver01,1433\nUID=finance\nPWD=...\n"
         "DBname=PropertyMgmt\nDriver=sqlserver\nOdbcDriver=FreeTDS\n",
         "DRIVER={FreeTDS};SERVER={dbserver01};PORT={1433};DATABASE={PropertyMgmt};UID={finance};"
         "PWD={...};ClientCharset=UTF-8;"},
        {"[DBConfig]\r\nSvr=db01\\SQLEXPRESS\r\nUID=sa\r\nPWD=a,b;c\\d\r\nDBname=物业\r\n",
         "DRIVER={FreeTDS};SERVER={db01\\SQLEXPRESS};DATABASE={物业};UID={sa};PWD={a,b;c\\d};"
         "ClientCharset=UTF-8;"},
    };
    // Each row gets its own ConfigHome inside the loop body. The previous row's environment and
    // folder are gone before the next load.
    for (const Row &row : rows) {
        ConfigHome home;
        home.write(QString::fromUtf8(row.ini));
        const DbSettings s = DbSettings::load();
        // The arguments are passed in the order driver, uid, pwd, dbname, svr. The string places
        // them in the order DRIVER, SERVER, PORT, DATABASE, UID, PWD.
        EXPECT_EQ(odbcConnectionString(s.odbcDriver, s.uid, s.pwd, s.dbname, s.svr),
                  QString::fromUtf8(row.connection));
    }
}

// The settings are built in memory rather than from a file. Svr uses the "host,port" form so the
// driver reaches the fake server's own port.
DbSettings towards(const FakeTdsServer &server)
{
    DbSettings s;
    s.driver = QStringLiteral("sqlserver");
    s.odbcDriver = QStringLiteral("FreeTDS");
    s.svr = QStringLiteral("127.0.0.1,%1").arg(server.port());
    s.uid = QStringLiteral("finance");
    s.pwd = QStringLiteral("secret");
    s.dbname = QStringLiteral("物业");
    return s;
}

// Through the real driver stack: each value arrives at the server exactly as
// set, on the port the settings name, whatever characters it holds.
TEST(OdbcConnection, ValuesReachTheServerUnchanged)
{
    // The values cover separators, lone, doubled and wrapping braces, quote characters, outer
    // blanks, and text shaped like further connection-string keys. The last one is a character
    // outside the Basic Multilingual Plane, which is a surrogate pair in UTF-16.
    const QString values[] = {
        QStringLiteral("a,b"),          QStringLiteral("p;PORT=1;w"),   QStringLiteral("a}b"),
        QStringLiteral("}}"),           QStringLiteral("{x}"),          QStringLiteral("a=b'c\"d\\e"),
        QStringLiteral(" 前后有空格 "), QStringLiteral("x;DRIVER={y"), QStringLiteral("密码𠀀"),
        QStringLiteral("pw}"),
    };
    for (const QString &v : values) {
        // Ten values times three settings gives 30 cases. Only "a=b'c\"d\\e" holds a backslash, so
        // its UID case is skipped, leaving 29 connections.
        for (const char *setting : {"UID", "PWD", "DBname"}) {
            // A login name with "\\" is a Windows domain login to FreeTDS (refused below).
            if (v.contains(u'\\') && qstrcmp(setting, "UID") == 0)
                continue;
            // A fresh server per case means logins() holds only this attempt's login.
            FakeTdsServer server;
            DbSettings s = towards(server);
            // The pointer targets the local copy s, so one assignment puts v into the setting
            // under test. The other two settings keep the defaults from towards.
            QString *field = qstrcmp(setting, "UID") == 0   ? &s.uid
                             : qstrcmp(setting, "PWD") == 0 ? &s.pwd
                                                            : &s.dbname;
            *field = v;
            ScriptedPrompter prompter;
            Database db(prompter);
            EXPECT_FALSE(db.OpenDatabase(s)); // the server closes after the login
            // Success is judged by what the server recorded, not by OpenDatabase's result.
            const QList<FakeTdsServer::Login> logins = server.logins();
            ASSERT_EQ(logins.size(), 1) << setting << " " << v.toStdString();
            EXPECT_EQ(logins.at(0).user, s.uid) << setting;
            EXPECT_EQ(logins.at(0).password, s.pwd) << setting;
            EXPECT_EQ(logins.at(0).database, s.dbname) << setting;
            // Only the host is checked here. The ",port" part of Svr is not expected in the server
            // name the login carries.
            EXPECT_EQ(logins.at(0).server, QStringLiteral("127.0.0.1"));
        }
    }
}

// A login name with "\\" would turn SQL Server authentication into a Windows
// domain login: refused by name, nothing connects.
TEST(OdbcConnection, LoginNameWithBackslashIsRefused)
{
    FakeTdsServer server;
    DbSettings s = towards(server);
    s.uid = QStringLiteral("CORP\\finance");
    ScriptedPrompter prompter;
    Database db(prompter);
    EXPECT_FALSE(db.OpenDatabase(s));
    // Zero connections shows the refusal happens before any socket is opened, not after a failed
    // login.
    EXPECT_EQ(server.connections(), 0);
    // The first prompt carries the detail. The second is the general failure notice checked in
    // NameTheSettingsFileAndTheSetting.
    ASSERT_EQ(prompter.prompts.size(), 2);
    EXPECT_TRUE(prompter.prompts.at(0).text.startsWith(QStringLiteral("错误信息：UID 设置含有“\\”")))
        << prompter.prompts.at(0).text.toStdString();
}

// "};" is the one thing the driver stack cannot take in a value: such a
// setting is refused by name and nothing connects anywhere.
TEST(OdbcConnection, ValueTheDriverCannotReadIsRefusedByName)
{
    // %1 is filled with the second server's port. If the value were pasted into the connection
    // string unbraced, "};PORT=…" would end the brace and redirect the driver there, which the
    // summed connection count would catch.
    const QString hostile = QStringLiteral("x};PORT=%1;X={");
    for (const char *setting : {"Svr", "UID", "PWD", "DBname", "OdbcDriver"}) {
        FakeTdsServer server;
        FakeTdsServer elsewhere;
        DbSettings s = towards(server);
        // No file exists at this path. The message only has to quote it as text.
        s.sourcePath = QStringLiteral("/home/clerk/.config/Halvero2011/Halvero2011.ini");
        const QString v = hostile.arg(elsewhere.port());
        if (qstrcmp(setting, "Svr") == 0)
            s.svr = v;
        else if (qstrcmp(setting, "UID") == 0)
            s.uid = v;
        else if (qstrcmp(setting, "PWD") == 0)
            s.pwd = v;
        else if (qstrcmp(setting, "DBname") == 0)
            s.dbname = v;
        else
            s.odbcDriver = v;
        ScriptedPrompter prompter;
        Database db(prompter);
        EXPECT_FALSE(db.OpenDatabase(s));
        EXPECT_EQ(server.connections() + elsewhere.connections(), 0) << setting;
        ASSERT_EQ(prompter.prompts.size(), 2) << setting;
        const QString text = prompter.prompts.at(0).text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("错误信息：") + QLatin1String(setting) +
                                    QStringLiteral(" 设置含有“};”")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(s.sourcePath)) << text.toStdString();
        // For every row except PWD, s.pwd is still "secret" from towards, and the message must not
        // show it.
        EXPECT_FALSE(text.contains(QStringLiteral("secret")));
    }
}

// prepare writes the settings, or writes nothing, and may create files in the second temporary
// folder. setting is matched after the file path and "[DBConfig]" in the message.
struct FailureCase
{
    const char *name;
    std::function<void(ConfigHome &, const QString &folder)> prepare;
    QString what;        // the text the message starts with, after "错误信息："
    QString setting;     // the setting named to check
    QString driverText;  // part of the driver's text that must follow; empty: none expected
};

class ConnectionFailures : public ::testing::TestWithParam<FailureCase>
{
};

// OpenDatabase() with no argument loads the settings itself from the ConfigHome location, unlike
// the OpenDatabase(s) calls above.
TEST_P(ConnectionFailures, NameTheSettingsFileAndTheSetting)
{
    const FailureCase &c = GetParam();
    ConfigHome home;
    QTemporaryDir folder;
    // folder outlives prepare, so files prepare creates still exist when OpenDatabase runs. They
    // are removed only at the end of the test.
    c.prepare(home, folder.path());
    ScriptedPrompter prompter;
    Database db(prompter);
    EXPECT_FALSE(db.OpenDatabase());
    EXPECT_FALSE(db.isOpen());
    ASSERT_EQ(prompter.prompts.size(), 2);
    EXPECT_EQ(prompter.prompts[0].title, QStringLiteral("Cnndb信息文本"));
    EXPECT_EQ(prompter.prompts[0].icon, PromptIcon::Information);
    const QString text = prompter.prompts[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("错误信息：") + c.what)) << text.toStdString();
    // Example: for DatabaseFileMissing the text must contain "<config>/…ini 中 [DBConfig] 的
    // DBname".
    EXPECT_TRUE(text.contains(home.path() + QStringLiteral(" 中 [DBConfig] 的 ") + c.setting))
        << text.toStdString();
    if (!c.driverText.isEmpty()) {
        EXPECT_TRUE(text.contains(c.driverText)) << text.toStdString();
    }
    // UnreachableServer writes PWD=secret into the file, and that password must never be echoed
    // back.
    EXPECT_FALSE(text.contains(QStringLiteral("secret")));
    EXPECT_EQ(prompter.prompts[1].title, QStringLiteral("连接提示"));
    EXPECT_EQ(prompter.prompts[1].text, QStringLiteral("数据库连接失败!"));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ConnectionFailures,
    ::testing::Values(
        FailureCase{"NoSettingsFile", [](ConfigHome &, const QString &) {},
                    QStringLiteral("找不到数据库设置文件："), QStringLiteral("Svr、UID、PWD、DBname"),
                    {}},
        FailureCase{"MissingKey",
                    [](ConfigHome &home, const QString &) {
                        // Driver=sqlite with no DBname is reported as a missing database file. The
                        // message adds that the file has no DBname setting at all.
                        home.write(QStringLiteral("[DBConfig]\nDriver=sqlite\n"));
                    },
                    QStringLiteral("数据库文件不存在："), QStringLiteral("DBname 设置。\r\n设置文件中没有 DBname 设置"),
                    {}},
        FailureCase{"DatabaseFileMissing",
                    [](ConfigHome &home, const QString &folder) {
                        home.write(QStringLiteral("[DBConfig]\nDriver=sqlite\nDBname=") + folder +
                                   QStringLiteral("/公司.sqlite\n"));
                    },
                    QStringLiteral("数据库文件不存在："), QStringLiteral("DBname"), {}},
        FailureCase{"NotADatabase",
                    [](ConfigHome &home, const QString &folder) {
                        QFile f(folder + QStringLiteral("/notes.txt"));
                        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                        // 4096 'x' bytes cannot start with a SQLite header, so the file exists but
                        // is reported as not being a database.
                        f.write(QByteArray(4096, 'x'));
                        f.close();
                        home.write(QStringLiteral("[DBConfig]\nDriver=sqlite\nDBname=") +
                                   f.fileName() + u'\n');
                    },
                    QStringLiteral("文件不是数据库："), QStringLiteral("DBname"), {}},
        FailureCase{"DatabaseWithoutTheSuitesTables",
                    [](ConfigHome &home, const QString &folder) {
                        const QString path = folder + QStringLiteral("/other.sqlite");
                        // A separate Database and prompter keep this setup out of the prompts the
                        // test counts.
                        ScriptedPrompter p;
                        Database other(p);
                        // This gives openSqliteFile an existing, empty file to open and fill.
                        QFile(path).open(QIODevice::WriteOnly);
                        ASSERT_TRUE(other.openSqliteFile(path));
                        // The file is a real SQLite database, but its only table is t. The message
                        // must then list a missing table, 员工档案, as the driverText.
                        ASSERT_TRUE(other.exec(QStringLiteral("CREATE TABLE t (v TEXT)")).ok());
                        home.write(QStringLiteral("[DBConfig]\nDriver=sqlite\nDBname=") + path +
                                   u'\n');
                    },
                    QStringLiteral("数据库中没有本系统的数据表："), QStringLiteral("DBname"),
                    QStringLiteral("员工档案")},
        FailureCase{"UnreachableServer",
                    [](ConfigHome &home, const QString &) {
                        // closedPort yields a refused port. "Unable to connect" is expected to be
                        // the driver's own text passed through into the message.
                        home.write(QStringLiteral("[DBConfig]\nSvr=127.0.0.1,%1\nUID=sa\nPWD=secret\n"
                                                  "DBname=公司\n")
                                       .arg(closedPort()));
                    },
                    QStringLiteral("无法连接数据库服务器：127.0.0.1,"), QStringLiteral("Svr"),
                    QStringLiteral("Unable to connect")}),
    [](const ::testing::TestParamInfo<FailureCase> &row) { return std::string(row.param.name); });

// The server's own refusals point to the settings that cause them.
TEST(Connection, ServerRefusalsNameTheirSetting)
{
    struct Row
    {
        // 18456 is SQL Server's login-failed error and 4060 its cannot-open-database error.
        // FakeTdsServer answers the login with the given number.
        int error;
        const char *what;
        const char *setting;
    };
    const Row rows[] = {{18456, "数据库服务器拒绝了登录：finance", "UID、PWD"},
                        {4060, "数据库服务器上无法打开数据库：物业", "DBname"}};
    for (const Row &row : rows) {
        ConfigHome home;
        // The server refuses with row.error and the text "Login refused by the test server", which
        // the message must carry.
        FakeTdsServer server(row.error);
        home.write(QStringLiteral("[DBConfig]\nSvr=127.0.0.1,%1\nUID=finance\nPWD=secret\nDBname=物业\n")
                       .arg(server.port()));
        ScriptedPrompter prompter;
        Database db(prompter);
        EXPECT_FALSE(db.OpenDatabase());
        ASSERT_EQ(prompter.prompts.size(), 2) << row.error;
        const QString text = prompter.prompts[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("错误信息：") + QString::fromUtf8(row.what)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(home.path() + QStringLiteral(" 中 [DBConfig] 的 ") +
                                  QString::fromUtf8(row.setting) + QStringLiteral(" 设置")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Login refused by the test server"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("secret")));
    }
}

// A file that is not a database is never opened by SQLite: its bytes stay,
// and nothing is made beside it.
TEST(Connection, FileThatIsNotADatabaseIsLeftAlone)
{
    ConfigHome home;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ledger.xls"));
    // Bytes are i*31 truncated to char, giving 0, 31, 62, … and repeating with period 256. There
    // is no SQLite header, and the exact content is compared afterwards.
    QByteArray bytes(8192, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    home.write(QStringLiteral("[DBConfig]\nDriver=sqlite\nDBname=") + path + u'\n');
    ScriptedPrompter prompter;
    Database db(prompter);
    EXPECT_FALSE(db.OpenDatabase());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    // Only the original file may remain, so no journal, WAL or other file was made beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("ledger.xls")});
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
    // The path names a file that does not exist, so opening must fail rather than create it.
    EXPECT_FALSE(db.OpenDatabase(s));
    EXPECT_FALSE(QFile::exists(path)); // a typo in the path must not leave an empty database behind
    ASSERT_EQ(prompter.prompts.size(), 2);
    EXPECT_TRUE(prompter.prompts[0].text.contains(path));

    // TempDatabase supplies an existing database file for the successful half of the test.
    TempDatabase company;
    s.dbname = company.path();
    // The prompts are cleared so the isEmpty check covers only the second open.
    prompter.clear();
    EXPECT_TRUE(db.OpenDatabase(s));
    EXPECT_TRUE(prompter.prompts.isEmpty());
    EXPECT_EQ(db.dialect().name(), QStringLiteral("sqlite"));
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (v TEXT)")).ok());
    // The apostrophe travels as a bound parameter, not as SQL text.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("O'Brien")}).ok());
    // After the reopen, finding exactly one row shows the insert persisted and the new connection
    // points at the same file.
    db.ReopenConnection();
    ASSERT_TRUE(db.isOpen());
    const DbRows r = db.query(QStringLiteral("SELECT v FROM t WHERE v = ?"), {QStringLiteral("O'Brien")});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.rows.size(), 1);
}

} // namespace
