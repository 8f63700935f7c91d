#pragma once
// Screenshots of the upload window for the demo tour, on the demo database
// and the front-end simulator the demo started: the list with its ticks, the
// processing panel signed in, a run half-way, and the finished run with
// accepted, refused and unconfirmed payments.
#include <QDir>
#include <QStringList>

class Clock;
class Database;
struct OperatorCredentials;
struct SessionUser;

// Saves the PNG files into `out` and returns their paths. The run really
// uploads the demo's approved payments to the simulator.
QStringList tourUpload(const QDir &out, Database &db, const SessionUser &user,
                       OperatorCredentials &credentials, Clock &clock,
                       const QString &programFolder);
