// The payment upload list against the bare query: 20,000 and 100,000 payments
// (or the sizes given), from the list button to the painted grid, against the
// same query through SQLite's C API on the same file. Target: at most 2x.
//   bench_list [--rounds N] [--parts] [--screenshot file.png] [rows ...]
//   (--parts: where the time goes; --screenshot: the listed window)
#include "BenchSupport.h"
#include "ListWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <QTextStream>
#include <sqlite3.h>

namespace {

volatile qint64 sink; // the bytes read, so that no read is left out

// Every row of the query read through the C API, every column as text.
double bareQuery(const QString &path, const QString &sql, const QVariantList &params, int *rows)
{
    QElapsedTimer t;
    t.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr);
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray v = params.at(i).toString().toUtf8();
        sqlite3_bind_text(stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    const int cols = sqlite3_column_count(stmt);
    qint64 bytes = 0;
    int n = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++n;
        for (int c = 0; c < cols; ++c) {
            sqlite3_column_text(stmt, c);
            bytes += sqlite3_column_bytes(stmt, c);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    *rows = n;
    sink = bytes;
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = makeListApplication(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    int rounds = 5;
    if (const qsizetype i = args.indexOf(QStringLiteral("--rounds")); i >= 0 && i + 1 < args.size()) {
        rounds = qMax(1, args.at(i + 1).toInt());
        args.remove(i, 2);
    }
    const bool parts = args.removeAll(QStringLiteral("--parts")) > 0;
    QString screenshot;
    if (const qsizetype i = args.indexOf(QStringLiteral("--screenshot")); i >= 0 && i + 1 < args.size()) {
        screenshot = args.at(i + 1);
        args.remove(i, 2);
    }
    QTextStream out(stdout);
    out << "Payment upload list (20 columns, FitColumnsToRow after each row), list button to "
           "painted grid,\nagainst the bare query through SQLite's C API; median of "
        << rounds << " rounds, order rotated. Target: ratio <= 2.0\n";
    const QList<int> widths{8, 14, 15, 7};
    out << bench::tableLine({QStringLiteral("rows"), QStringLiteral("bare query ms"),
                             QStringLiteral("list window ms"), QStringLiteral("ratio")},
                            widths);
    out.flush();
    for (int size : bench::sizesFromArguments(args, {20000, 100000})) {
        QTemporaryDir dir;
        const QString path = bench::databaseIn(dir.path(), size);
        QString error;
        ListWindow window;
        if (path.isEmpty() || !window.open(path, &error)) {
            out << "cannot open the database: " << error << Qt::endl;
            return 1;
        }
        int bareRows = 0, listRows = 0;
        const QString sql = window.mirror->sql();
        const QVariantList params = window.mirror->params();
        // One unmeasured round of each warms the file cache and the fonts.
        bareQuery(path, sql, params, &bareRows);
        window.list();
        const auto times = bench::rotatedRounds(
            rounds, {[&] { return bareQuery(path, sql, params, &bareRows); },
                     [&] {
                         QElapsedTimer t;
                         t.start();
                         listRows = window.list();
                         return double(t.nsecsElapsed()) / 1e6;
                     }});
        const double bare = bench::median(times.at(0));
        const double list = bench::median(times.at(1));
        if (parts) {
            // Where the list's time goes: reading the rows, filling the grid, fitting.
            using Stage = UploadListMirror::Stage;
            for (Stage stage : {Stage::Read, Stage::Fill}) {
                window.mirror->stage = stage;
                QList<double> t;
                for (int r = 0; r < rounds; ++r) {
                    QElapsedTimer timer;
                    timer.start();
                    window.list();
                    t << double(timer.nsecsElapsed()) / 1e6;
                }
                out << (stage == Stage::Read ? "  read only ms: " : "  read and fill, no fit ms: ")
                    << bench::median(t) << '\n';
            }
            window.mirror->stage = Stage::All;
            QList<double> paint;
            for (int r = 0; r < rounds; ++r) {
                window.list();
                paint << window.lastPaintMs;
            }
            out << "  of the whole list, the layout and paint after the fill ms: "
                << bench::median(paint) << '\n';
        }
        out << bench::tableLine({QString::number(listRows), QString::number(bare, 'f', 1),
                                 QString::number(list, 'f', 1),
                                 QString::number(list / bare, 'f', 2) + u'x'},
                                widths)
            << (bareRows == listRows ? "" : "  (row counts differ!)\n");
        if (!screenshot.isEmpty())
            window.frame->grab().save(screenshot);
        out.flush();
    }
    return 0;
}
