#pragma once
// The demo tour's pictures of the account transaction and receipt windows:
// a history query of yesterday with linked and unlinked rows (panel open and
// closed), the export's closing message, and the per-transaction receipt
// window after its run. The tour answers every question with Yes. The bank
// operator's password comes from TARVESSA_TOUR_BANK_PASSWORD (the demo script
// sets it); without it the runs are skipped and only the windows are shown.
#include <QDir>
#include <QStringList>

class Clock;
class Database;
struct SessionUser;

QStringList tourAccountTransactions(const QDir &out, Database &db, SessionUser &user,
                                    Clock &clock, const QString &programFolder);
