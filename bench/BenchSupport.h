#pragma once
// What the benchmarks share: the demo company with many generated payments in
// a real SQLite file, medians, and the process's peak memory.
#include <QList>
#include <QString>
#include <functional>

class Database;

namespace bench {

// Creates `path` with the schema and the demo company, plus `payments`
// generated payments that the upload list shows with its first filter:
// approved within the last four weeks, not uploaded, payee accounts of both
// categories, realistic names, banks, addresses, amounts and memos.
bool makeDatabase(const QString &path, int payments, QString *error);

// makeDatabase() into bench.sqlite in `folder`: its path, or empty text after
// the reason has gone to standard error.
QString databaseIn(const QString &folder, int payments);

// One line of a result table: every cell right-aligned to its width.
QString tableLine(const QStringList &cells, const QList<int> &widths);

double median(QList<double> values);

// Peak resident memory of this process so far, in KiB (VmHWM).
qint64 peakMemoryKiB();

// Runs `tasks` for `rounds` rounds, the order rotated every round, and
// returns each task's times in milliseconds.
QList<QList<double>> rotatedRounds(int rounds, const QList<std::function<double()>> &tasks);

// The sizes given as arguments (after the program name and options), or the defaults.
QList<int> sizesFromArguments(const QStringList &args, const QList<int> &defaults);

QString sourceDir();

} // namespace bench
