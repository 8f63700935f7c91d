/*
 * Keeps the simulated bank's ledger. accept() gives each instruction a bank id built from a serial
 * number, and a booking serial when its account will be paid. queryStatus() and currentState()
 * work out its state from how many status queries it has had and from its payee account.
 * transactions() merges the stored bookings with entries generated per day into one sorted list.
 * Every id comes from m_nextSerial, which only grows, so toJson() and fromJson() (through save()
 * and load()) carry both the transfers and the serial to give the same answers after a restart.
 */
#include "Ledger.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Written into every state file; fromJson() refuses any other value, so a change to the stored
// layout needs a new number.
constexpr int StateVersion = 1;

// The first 32 characters of a furinfo that the front-end fills itself begin
// with "OBSS"; the purpose text follows them.
QString obssPrefix(const QDateTime &at, qint64 serial)
{
    // 32 characters as long as the serial has at most 14 digits: 4 letters, 14 date-time digits
    // and 14 serial digits, so serial 7 ends in "00000000000007".
    return u"OBSS"_s + at.toString(u"yyyyMMddhhmmss"_s) +
           u"%1"_s.arg(serial, 14, 10, QLatin1Char('0'));
}

QString bookingSerial(const QDate &day, qint64 serial)
{
    // Eight date digits, the marker "1" and the serial modulo 10^7 in seven digits (serial
    // 12345678 gives "2345678"); uninstructed() puts "9" in the same place, so the two kinds never
    // share a number on one day.
    return day.toString(u"yyyyMMdd"_s) + u"1"_s +
           u"%1"_s.arg(serial % 10000000, 7, 10, QLatin1Char('0'));
}
} // namespace

TransferOutcome outcomeForPayeeAccount(const QString &payeeAccount)
{
    // Only the last four characters count; any other ending, including an empty account, is Paid.
    if (payeeAccount.endsWith(u"4444"_s))
        return TransferOutcome::Failed;
    if (payeeAccount.endsWith(u"5555"_s))
        return TransferOutcome::NotProcessed;
    return TransferOutcome::Paid;
}

QString bookedInstructionId(const QString &insid, const QString &payeeAccount, bool shortInsid)
{
    // QString::right() returns the whole string when it has 12 characters or fewer, so short
    // numbers come through unchanged either way.
    return shortInsid || payeeAccount.endsWith(u"7777"_s) ? insid.right(12) : insid;
}

QString bookedAmount(const QString &amount, const QString &payeeAccount)
{
    if (!payeeAccount.endsWith(u"6666"_s))
        return amount;
    // The amount as sent has two decimals ("1234.50"): add 10.00 in cents.
    const qsizetype dot = amount.indexOf(u'.');
    bool ok = false;
    // Without a dot the whole text is units ("12" gives 1200 cents); with one, the fraction is
    // padded or cut to two digits, so "1234.5" gives "123450" and "1.999" gives "199".
    const qint64 cents = dot < 0 ? amount.toLongLong(&ok) * 100
                                 : (amount.left(dot) + amount.mid(dot + 1).leftJustified(2, u'0').left(2))
                                       .toLongLong(&ok);
    // Text that is not a number, such as an empty amount, is booked as sent.
    if (!ok)
        return amount;
    const qint64 booked = cents + 1000;
    // Example: 123450 + 1000 = 124450 cents, printed "1244.50".
    return u"%1.%2"_s.arg(booked / 100).arg(booked % 100, 2, 10, QLatin1Char('0'));
}

// Negative counts are clamped to zero: no transit queries, or no generated transactions.
Ledger::Ledger(int transitQueries, int extraPerDay)
    : m_transitQueries(std::max(0, transitQueries)), m_extraPerDay(std::max(0, extraPerDay))
{
}

const Transfer *Ledger::find(const QString &insid) const
{
    // Linear scan; the pointer points into m_transfers, so it must not be kept across accept() or
    // fromJson().
    for (const Transfer &t : m_transfers) {
        if (t.insid == insid)
            return &t;
    }
    return nullptr;
}

TransferState Ledger::stateAfter(const Transfer &t, int queries) const
{
    // With m_transitQueries 2, queries 1 and 2 report InTransit and the third reports the outcome;
    // with 0 even the first query reports it.
    if (queries <= m_transitQueries)
        return TransferState::InTransit;
    switch (outcomeForPayeeAccount(t.payeeAccount)) {
    case TransferOutcome::Paid:
        return TransferState::Paid;
    case TransferOutcome::Failed:
        return TransferState::Failed;
    case TransferOutcome::NotProcessed:
        return TransferState::NotProcessed;
    }
    // Reached only for a value outside the enum's three cases.
    return TransferState::InTransit;
}

bool Ledger::isRepeat(const QString &insid) const
{
    // An unknown number is never a repeat; one still in transit or paid blocks the number, and
    // only an unpaid final state frees it.
    const Transfer *t = find(insid);
    if (!t)
        return false;
    const TransferState s = currentState(insid);
    return !(s == TransferState::Failed || s == TransferState::NotProcessed);
}

const Transfer &Ledger::accept(Transfer transfer, const QDateTime &now)
{
    // The serial is used up even when an existing entry is replaced, so each acceptance gets a new
    // obssid and booking serial.
    const qint64 serial = m_nextSerial++;
    transfer.acceptedAt = now;
    // Reset because a replaced instruction goes through its transit again.
    transfer.statusQueries = 0;
    transfer.obssid = obssPrefix(now, serial);
    // Failed and not-processed instructions get no vchnum, and that is what keeps them out of
    // transactions().
    transfer.vchnum = outcomeForPayeeAccount(transfer.payeeAccount) == TransferOutcome::Paid
                          ? bookingSerial(now.date(), serial)
                          : QString();
    // Replacing in place keeps the entry's list position and keeps each insid listed once.
    for (Transfer &t : m_transfers) {
        if (t.insid == transfer.insid) {
            t = std::move(transfer);
            return t;
        }
    }
    m_transfers.append(std::move(transfer));
    return m_transfers.last();
}

TransferState Ledger::queryStatus(const QString &insid)
{
    // An unknown number counts nothing and reports InTransit.
    for (Transfer &t : m_transfers) {
        if (t.insid == insid) {
            ++t.statusQueries;
            return stateAfter(t, t.statusQueries);
        }
    }
    return TransferState::InTransit;
}

TransferState Ledger::currentState(const QString &insid) const
{
    // Example with m_transitQueries 2: after two status queries that both reported InTransit, this
    // already reports the outcome the third query will report; passing m_transitQueries + 1 pushes
    // stateAfter() past the transit.
    const Transfer *t = find(insid);
    if (!t)
        return TransferState::InTransit;
    // Settled once the status queries have seen the whole transit.
    if (t->statusQueries >= m_transitQueries)
        return stateAfter(*t, m_transitQueries + 1);
    return TransferState::InTransit;
}

QList<BookedTransaction> Ledger::uninstructed(const QDate &day) const
{
    // Pools the generator picks from; their sizes feed rng.bounded(), so changing a pool changes
    // the generated days.
    static const QStringList names = {u"海棠湾小区业主委员会"_s,
                                      u"李明"_s,
                                      u"王芳"_s,
                                      u"示例科技有限公司"_s,
                                      u"张伟"_s,
                                      u"城南商贸有限公司"_s,
                                      u"刘洋"_s,
                                      u"陈静"_s,
                                      u"示例市自来水有限公司"_s,
                                      u"国网示例市供电公司"_s};
    static const QStringList banks = {u"中国工商银行示例支行"_s, u"中国建设银行示例分行"_s,
                                      u"招商银行示例支行"_s, u"中国银行示例市分行营业部"_s,
                                      u"中国农业银行示例支行"_s};
    static const QStringList purposes = {u"物业管理费"_s, u"停车费"_s,   u"商铺租金"_s,
                                         u"代收水费"_s,   u"代收电费"_s, u"装修押金"_s,
                                         u"维修基金"_s};

    // Seeded by the date: the same day always gives the same transactions.
    QRandomGenerator rng(quint32(day.year() * 10000 + day.month() * 100 + day.day()));
    QList<BookedTransaction> out;
    // The draws run in a fixed order for each entry (time, name, bank, two account parts, amount,
    // then a purpose unless it is a fee), so adding or reordering a draw changes this entry and
    // every later one of the day.
    for (int i = 0; i < m_extraPerDay; ++i) {
        BookedTransaction b;
        // Eight date digits, the marker "9" and i + 1 in seven digits, so i 0 gives a serial
        // ending in "90000001".
        b.vchnum =
            day.toString(u"yyyyMMdd"_s) + u"9"_s + u"%1"_s.arg(i + 1, 7, 10, QLatin1Char('0'));
        b.date = day;
        // 0 to 32399 seconds after 08:00, so times fall between 08:00:00 and 16:59:59.
        b.time = QTime(8, 0).addSecs(rng.bounded(9 * 3600));
        b.toName = names.at(rng.bounded(int(names.size())));
        b.toBank = banks.at(rng.bounded(int(banks.size())));
        // "62" followed by 8 and 6 zero-padded digits: 16 characters.
        b.toAccount = u"62%1%2"_s.arg(rng.bounded(100000000u), 8, 10, QLatin1Char('0'))
                          .arg(rng.bounded(1000000u), 6, 10, QLatin1Char('0'));
        // 10000 to 5009999 cents, that is 100.00 to 50099.99.
        const quint32 cents = 10000 + rng.bounded(5000000u);
        b.amount = u"%1.%2"_s.arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        // Every seventh entry (i 6, 13, 20, ...) becomes a fee of 5 + i % 20 units, so i 6 gives
        // 11.00 and i 13 gives 18.00; its earlier draws still run, and only the purpose draw is
        // skipped.
        if (i % 7 == 6) {
            // A charge the bank books by itself.
            b.toName = u"中国银行示例市分行营业部"_s;
            b.toBank = u"中国银行"_s;
            b.toAccount.clear();
            b.amount = u"%1.00"_s.arg(5 + i % 20);
            b.useinfo = u"银行手续费"_s;
        } else {
            b.useinfo = purposes.at(rng.bounded(int(purposes.size())));
        }
        b.furinfo = b.useinfo;
        // Every third entry from i 1 gets a bank id prefix built like the ones accept() makes,
        // with serial 900000 + i.
        if (i % 3 == 1)
            b.furinfo = obssPrefix(QDateTime(day, b.time), 900000 + i) + b.useinfo;
        // A transfer the company instructed through another channel (the
        // bank's counter or web bank): it has an id this system never gave.
        if (i % 5 == 3)
            b.insid = u"WEB"_s + day.toString(u"yyyyMMdd"_s) +
                      u"%1"_s.arg(i + 1, 5, 10, QLatin1Char('0'));
        // Entries that fall in neither branch keep an empty insid.
        out.append(b);
    }
    return out;
}

QList<BookedTransaction> Ledger::transactions(const QDate &from, const QDate &to,
                                              bool shortInsid) const
{
    QList<BookedTransaction> out;
    // An invalid bound or a reversed range gives an empty list, not an error.
    if (!from.isValid() || !to.isValid() || from > to)
        return out;
    // The generated entries of each day come first; the sort below puts them in order with the
    // stored bookings.
    for (QDate day = from; day <= to; day = day.addDays(1))
        out += uninstructed(day);
    for (const Transfer &t : m_transfers) {
        const QDate day = t.acceptedAt.date();
        // Transfers are filtered by acceptance day, since accept() books them at that moment.
        if (t.vchnum.isEmpty() || day < from || day > to)
            continue;
        BookedTransaction b;
        b.vchnum = t.vchnum;
        b.insid = bookedInstructionId(t.insid, t.payeeAccount, shortInsid);
        b.date = day;
        b.time = t.acceptedAt.time();
        b.toAccount = t.payeeAccount;
        b.toBank = t.payeeBank;
        b.toName = t.payeeName;
        b.amount = bookedAmount(t.amount, t.payeeAccount);
        b.useinfo = t.memo;
        // The bank id placed before the memo copies the furinfo layout that obssPrefix()
        // describes.
        b.furinfo = t.obssid + t.memo;
        out.append(b);
    }
    // Stable, with vchnum breaking ties, so at equal date and time a booked "1" serial sorts
    // before a generated "9" serial of the same day.
    std::stable_sort(out.begin(), out.end(),
                     [](const BookedTransaction &a, const BookedTransaction &b) {
                         if (a.date != b.date)
                             return a.date < b.date;
                         if (a.time != b.time)
                             return a.time < b.time;
                         return a.vchnum < b.vchnum;
                     });
    return out;
}

QJsonObject Ledger::toJson() const
{
    QJsonArray transfers;
    for (const Transfer &t : m_transfers) {
        transfers.append(QJsonObject{
            {u"insid"_s, t.insid},
            {u"trncod"_s, t.trncod},
            {u"payerAccount"_s, t.payerAccount},
            {u"payeeAccount"_s, t.payeeAccount},
            {u"payeeName"_s, t.payeeName},
            {u"payeeBank"_s, t.payeeBank},
            {u"amount"_s, t.amount},
            {u"memo"_s, t.memo},
            {u"acceptedAt"_s, t.acceptedAt.toString(Qt::ISODate)},
            {u"obssid"_s, t.obssid},
            {u"vchnum"_s, t.vchnum},
            {u"statusQueries"_s, t.statusQueries},
        });
    }
    return QJsonObject{{u"version"_s, StateVersion},
                       {u"nextSerial"_s, double(m_nextSerial)},
                       {u"transfers"_s, transfers}};
}

bool Ledger::fromJson(const QJsonObject &object, QString *error)
{
    // Checked before any state is touched, and the new list is built on the side and assigned only
    // when every entry passes, so a failure leaves the ledger as it was.
    if (object.value(u"version"_s).toInt() != StateVersion ||
        !object.value(u"transfers"_s).isArray()) {
        if (error)
            *error = u"not a front-end simulator state (version %1 expected)"_s.arg(StateVersion);
        return false;
    }
    QList<Transfer> transfers;
    for (const QJsonValue &v : object.value(u"transfers"_s).toArray()) {
        const QJsonObject o = v.toObject();
        Transfer t;
        t.insid = o.value(u"insid"_s).toString();
        t.trncod = o.value(u"trncod"_s).toString();
        t.payerAccount = o.value(u"payerAccount"_s).toString();
        t.payeeAccount = o.value(u"payeeAccount"_s).toString();
        t.payeeName = o.value(u"payeeName"_s).toString();
        t.payeeBank = o.value(u"payeeBank"_s).toString();
        t.amount = o.value(u"amount"_s).toString();
        t.memo = o.value(u"memo"_s).toString();
        t.acceptedAt = QDateTime::fromString(o.value(u"acceptedAt"_s).toString(), Qt::ISODate);
        t.obssid = o.value(u"obssid"_s).toString();
        t.vchnum = o.value(u"vchnum"_s).toString();
        t.statusQueries = o.value(u"statusQueries"_s).toInt();
        // An entry that is not an object reads as all empty and fails here; other missing fields
        // default to empty or 0.
        if (t.insid.isEmpty() || !t.acceptedAt.isValid()) {
            if (error)
                *error = u"a transfer without instruction number or acceptance time"_s;
            return false;
        }
        transfers.append(t);
    }
    m_transfers = transfers;
    // A missing nextSerial defaults to 1, and values below 1 are raised to 1.
    m_nextSerial = std::max<qint64>(1, qint64(object.value(u"nextSerial"_s).toDouble(1)));
    return true;
}

bool Ledger::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A parse failure and a well-formed document whose top level is not an object both end here.
    if (!doc.isObject()) {
        if (error)
            *error = parseError.errorString();
        return false;
    }
    return fromJson(doc.object(), error);
}

bool Ledger::save(const QString &path, QString *error) const
{
    // Written to a temporary file and renamed: a crash mid-write keeps the old state.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A write error here shows up when commit() fails.
    file.write(QJsonDocument(toJson()).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
