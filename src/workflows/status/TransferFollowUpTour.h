#pragma once
// Screenshots of the transfer status and arrival query windows for the demo
// tour, on the demo database: the status list before a run, the run against
// the bank front-end simulator and the list after it, the return and the
// reset questions (answered No: nothing changes), and the arrival list after
// a run. The bank run needs the operator password in the environment
// (TARVESSA_TOUR_BANK_PASSWORD, set by the demo script); without it, or on a
// database without the demo's payments, only what needs no bank is shown.
#include <QDir>
#include <QStringList>

class Clock;
class Database;
struct SessionUser;

QStringList tourTransferFollowUp(const QDir &out, Database &db, const SessionUser &user,
                                 const QString &programFolder);
