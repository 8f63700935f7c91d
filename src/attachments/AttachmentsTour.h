#pragma once
// Screenshots of the attachment window for the demo tour: a detail line's
// records with their picture strip, and an allocation voucher's allocation.
#include <QDir>
#include <QStringList>

class Database;

// Saves the PNG files into `out` and returns their paths. Copies of stored
// icons go under `programFolder`, as when the window is used.
QStringList tourAttachments(const QDir &out, Database &db, const QString &programFolder,
                            const QString &lineId, int allocationVoucherId);
