// The demo's tour: the real program, started with TARVESSA_TOUR and a
// ten-field command line, logs in, saves its screenshots and exits 0.
#include "ShellHarness.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
struct TourRun
{
    int exitCode = -1;
    QStringList printed;
    QString errors;
};

TourRun runTour(const QString &dbFile, const QString &commandLine, const QString &shots)
{
    // The settings file goes under the temporary folder that XDG_CONFIG_HOME points at below, so
    // the child program reads this database path instead of any settings the user already has.
    QTemporaryDir config;
    QDir().mkpath(config.filePath(QStringLiteral("Halvero2011")));
    QFile ini(config.filePath(QStringLiteral("Halvero2011/Halvero2011.ini")));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    // The ini names the sqlite driver and the test database file in its DBConfig section; the file
    // is closed before the child starts so all of it is on disk.
    ini.write("[DBConfig]\nDriver=sqlite\nDBname=" + dbFile.toUtf8() + "\n");
    ini.close();
    QTemporaryDir program;

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("TARVESSA_PROGRAM_DIR"), program.path());
    env.insert(QStringLiteral("TARVESSA_TOUR"), shots);
    // The offscreen platform lets the program draw and capture its windows with no display
    // attached.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(qgetenv("TARVESSA_BINARY_DIR")) + QStringLiteral("/src/app/Tarvessa"),
            {commandLine});
    TourRun run;
    // A run that has not ended after 60 seconds is killed and waited for, so the child never
    // outlives the test; the result keeps exitCode -1, which fails any later exit-code check.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "the tour did not end";
        return run;
    }
    // A crash counts as -1 rather than whatever exit code the process reported.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Empty lines are skipped, so printed holds one entry per path the tour wrote to standard
    // output.
    run.printed = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

TEST(Tour, SavesLoginAndMainWindowPictures)
{
    TempDatabase data;
    addCompany(data);
    QTemporaryDir shots;

    const TourRun run = runTour(
        data.path(), QStringLiteral("2001,赵一,0101,财务部,G1,财务经理,01,职能部门,01,管理岗"),
        shots.path());

    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The first two printed lines must be the two screenshot paths in this order; every printed
    // path is then loaded to prove a readable picture was written there.
    ASSERT_GE(run.printed.size(), 2);
    EXPECT_EQ(run.printed.at(0), shots.filePath(QStringLiteral("01-login.png")));
    EXPECT_EQ(run.printed.at(1), shots.filePath(QStringLiteral("02-main-menu.png")));
    for (const QString &path : run.printed) {
        const QImage image(path);
        EXPECT_FALSE(image.isNull()) << path.toStdString();
    }
}

// A command line that does not log in makes the tour fail, not hang.
TEST(Tour, FailsWhenTheCommandLineDoesNotLogIn)
{
    TempDatabase data;
    addCompany(data);
    QTemporaryDir shots;

    const TourRun run = runTour(
        data.path(), QStringLiteral("2001,赵一,0201,客服中心,G3,客服主管,01,职能部门,01,管理岗"),
        shots.path());

    // The command line names a position in another department, so the login is refused; exit code
    // 1 and the text on standard error show the tour reported this instead of running into the
    // timeout.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("did not log in"))) << run.errors.toStdString();
}
} // namespace
