// Fuzzes the simulator's reading of a request body and its answer to it: the
// XML reader (nesting, entities, encodings) and every transaction's answer.
#include "FrontEnd.h"
#include "Ledger.h"
#include "XmlTree.h"

#include <QByteArray>
#include <QDateTime>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)FrontEnd::transactionCode(body);

    FrontEndSettings settings;
    settings.requireSignIn = false; // reach every transaction, not only the sign-in
    Ledger ledger(2, 3);
    FrontEnd frontEnd(settings, ledger);
    const QDateTime now(QDate(2026, 12, 1), QTime(9, 30, 0));
    (void)frontEnd.handle(body, now);
    (void)frontEnd.handle(body, now, true); // again: a repeat, and a refused sign-in
    return 0;
}
