#pragma once
// The review window in the demo tour: the list of a service centre's
// payments, the 联行号 question, an approval and a return with its reason.
// It works on a copy of the demo database, so the demo keeps its payments as
// they were made; every question is pictured over the window and answered Yes.
#include <QDir>
#include <QStringList>

class Clock;
class Database;

// Saves the PNG files into `out` and returns their paths; nothing when the
// database is not an SQLite file or lacks the demo's department 020101.
QStringList tourReview(const QDir &out, Database &db, Clock &clock);
