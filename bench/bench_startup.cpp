// Start-up to the first painted main window, logged in from the command line
// on the demo database, against a bare Qt Widgets program that opens the same
// database and shows a main window with one Chinese menu entry. Whole
// processes, median of several rounds, order rotated. Target: at most 1.3x.
//   bench_startup [--rounds N] [--tarvessa <path>]
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
// Measures the wall time of a whole process, from start to exit, in milliseconds, while its
// standard error passes through to this console. A crash or a non-zero exit code sets *ok to
// false, and nothing sets it back, so a single failed start fails the whole benchmark.
double run(const QString &program, const QStringList &args, const QProcessEnvironment &env,
           bool *ok)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    // Waits at most 60 seconds for the process.
    p.waitForFinished(60000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        *ok = false;
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    int rounds = 9;
    QString tarvessa = QStringLiteral(TARVESSA_BINARY_DIR "/src/app/Tarvessa");
    // Options are read as pairs: --rounds N (at least 1, so 0 becomes 1) and --tarvessa followed
    // by a path; any other argument is skipped.
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--rounds"))
            rounds = qMax(1, args.at(i + 1).toInt());
        if (args.at(i) == QStringLiteral("--tarvessa"))
            tarvessa = args.at(i + 1);
    }
    // The bare window program is looked for next to this benchmark's own binary.
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_window");

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("demo.sqlite"));
    QString error;
    // Zero generated payments, so the database holds only what the schema and demo scripts put
    // there.
    if (!bench::makeDatabase(db, 0, &error)) {
        QTextStream(stderr) << "cannot make the database: " << error << Qt::endl;
        return 1;
    }
    // A configuration folder and a program folder inside the temporary folder; the environment
    // below points XDG_CONFIG_HOME and TARVESSA_PROGRAM_DIR at them.
    QDir(dir.path()).mkpath(QStringLiteral("config/Halvero2011"));
    QDir(dir.path()).mkpath(QStringLiteral("program"));
    {
        // Closing the QFile at the end of the block writes the ini to disk before any process
        // starts. The ini selects the sqlite driver and names the generated file.
        QFile ini(dir.filePath(QStringLiteral("config/Halvero2011/Halvero2011.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[DBConfig]\nDriver=sqlite\nDBname=" + db.toUtf8() + "\n");
    }
    QFile::copy(bench::sourceDir() + QStringLiteral("/resources/app/MDI.BMP"),
                dir.filePath(QStringLiteral("program/MDI.BMP")));
    // The login comes from the tour file, trimmed of surrounding whitespace, and is passed as one
    // argument.
    QFile user(bench::sourceDir() + QStringLiteral("/resources/demo/tour-user.txt"));
    user.open(QIODevice::ReadOnly);
    const QString commandLine = QString::fromUtf8(user.readAll()).trimmed();

    // Both programs get the same inherited environment, with the offscreen platform as the default
    // and the three variables below added.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("TARVESSA_PROGRAM_DIR"), dir.filePath(QStringLiteral("program")));
    env.insert(QStringLiteral("TARVESSA_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));

    // ok starts as true, and the unmeasured warm-up starts can clear it too.
    bool ok = true;
    // One unmeasured start of each fills the file cache.
    run(tarvessa, {commandLine}, env, &ok);
    run(bare, {db}, env, &ok);
    const auto times = bench::rotatedRounds(
        rounds, {[&] { return run(tarvessa, {commandLine}, env, &ok); },
                 [&] { return run(bare, {db}, env, &ok); }});
    if (!ok) {
        QTextStream(stderr) << "a start failed" << Qt::endl;
        return 1;
    }
    // times.at(0) holds the Tarvessa runs and times.at(1) the bare window runs, following the
    // order of the task list rather than the order they ran in.
    const double t = bench::median(times.at(0));
    const double b = bench::median(times.at(1));
    // The ratio is t / b. For example, 260 ms against 200 ms prints 1.30x, right at the target.
    QTextStream(stdout) << "Start-up to the first painted main window (command-line login, demo "
                           "database),\nagainst a bare Qt Widgets window on the same database with "
                           "one Chinese menu entry;\nmedian of "
                        << rounds << " rounds, order rotated. Target: ratio <= 1.3\n"
                        << bench::tableLine({QStringLiteral("Tarvessa ms"),
                                             QStringLiteral("bare window ms"), QStringLiteral("ratio")},
                                            {12, 15, 7})
                        << bench::tableLine({QString::number(t, 'f', 1), QString::number(b, 'f', 1),
                                             QString::number(t / b, 'f', 2) + u'x'},
                                            {12, 15, 7});
    return 0;
}
