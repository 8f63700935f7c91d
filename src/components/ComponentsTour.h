#pragma once
// Screenshots of the shared window components for the demo tour: the list
// frame with its department tree (at its design size and resized), the
// detail panel on a voucher, and the processing panel as a bank window opens
// it. Nothing is sent to the bank and nothing is asked of the user.
#include <QDir>
#include <QStringList>

class Clock;
class QWidget;
class Database;
struct SessionUser;

// Saves the PNG files into `out` (created when missing) and returns their
// paths. `voucherId` is the voucher the detail panel shows (an allocation
// voucher shows the most).
QStringList tourComponents(const QDir &out, Database &db, const SessionUser &user, int voucherId,
                           Clock &clock);

// Lets pending events draw `w`, saves it as `out`/`name`.png and returns the path.
QString saveTourPicture(QWidget *w, const QDir &out, const QString &name);
