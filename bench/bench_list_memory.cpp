// Peak memory of the payment upload list window holding 100,000 payments (or
// the sizes given), against the same window empty, each measured in a process
// of its own. Target: at most 150 MB above the empty window.
//   bench_list_memory [rows ...]
#include "BenchSupport.h"
#include "ListWindow.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// The child: the window on the database, listed or not; prints its peak.
int child(const QString &mode, const QString &path)
{
    // Runs in a process of its own, so VmHWM covers this window alone and not the parent's
    // database building or the other mode's run.
    ListWindow window;
    QString error;
    if (!window.open(path, &error)) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    // Mode "list" fills the window; any other mode leaves it empty as the baseline.
    const int rows = mode == QStringLiteral("list") ? window.list() : 0;
    // Prints one line, "peak rows" (e.g. "153600 100000"), which measure() splits on the space.
    QTextStream(stdout) << bench::peakMemoryKiB() << ' ' << rows << Qt::endl;
    return 0;
}

struct Peak
{
    // -1 marks a failed measurement, which main checks for.
    qint64 kib = -1;
    int rows = 0;
};

Peak measure(const QString &mode, const QString &path)
{
    QProcess p;
    // Starts this same program again with --child, the mode and the database path; main passes
    // exactly that form to child().
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, path});
    p.waitForFinished(-1);
    // The first part is the peak and the second the rows; trimmed() removes the line end from the
    // rows.
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).split(u' ');
    // A non-zero exit or a short reply returns the default Peak, whose kib of -1 main reports as a
    // failed process.
    if (p.exitCode() != 0 || parts.size() < 2)
        return {};
    return {parts.at(0).toLongLong(), parts.at(1).trimmed().toInt()};
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = makeListApplication(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    // Exactly three arguments beginning with --child mark this process as a measuring child.
    if (args.size() == 3 && args.at(0) == QStringLiteral("--child"))
        return child(args.at(1), args.at(2));

    QTextStream out(stdout);
    out << "Peak memory (VmHWM) of the payment upload list window, listed against empty.\n"
           "Target: at most 150 MB above the empty window\n";
    const QList<int> widths{8, 10, 11, 15};
    out << bench::tableLine({QStringLiteral("rows"), QStringLiteral("empty MiB"),
                             QStringLiteral("listed MiB"), QStringLiteral("above empty MB")},
                            widths);
    out.flush();
    for (int size : bench::sizesFromArguments(args, {100000})) {
        QTemporaryDir dir;
        const QString path = bench::databaseIn(dir.path(), size);
        if (path.isEmpty())
            return 1;
        // Empty first, then listed, each in its own process on the same file.
        const Peak empty = measure(QStringLiteral("empty"), path);
        const Peak listed = measure(QStringLiteral("list"), path);
        if (empty.kib < 0 || listed.kib < 0) {
            out << "a measuring process failed" << Qt::endl;
            return 1;
        }
        // MiB divides KiB by 1024. The difference is shown in decimal MB as KiB × 1024 / 1e6, so
        // 102400 KiB more gives 104.9.
        out << bench::tableLine({QString::number(listed.rows),
                                 QString::number(double(empty.kib) / 1024, 'f', 1),
                                 QString::number(double(listed.kib) / 1024, 'f', 1),
                                 QString::number(double(listed.kib - empty.kib) * 1024 / 1e6, 'f', 1)},
                                widths);
        out.flush();
    }
    return 0;
}
