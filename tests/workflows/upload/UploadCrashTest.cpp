// A workstation killed in the middle of an upload (kill -9 of a process
// running the upload) at each moment of one payment, then started again: the
// database and the front-end's own journal of what it received must agree
// that no transfer was lost and none was received twice.
#include "PaymentRecords.h"
#include "QtPrinters.h"
#include "TempDatabase.h"
#include "TestPaths.h"
#include "UploadFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString driverPath()
{
    return QStringLiteral(UPLOAD_CRASH_DRIVER);
}

// Runs the driver; with `holdAt` it is killed once it reports the point.
void runDriver(const TempDatabase &t, const SimulatorProcess &sim, const QString &logs,
               const QString &holdAt = {}, int item = 0)
{
    QProcess p;
    QStringList args{t.path(), sim.url(), logs};
    if (!holdAt.isEmpty())
        args << QStringLiteral("--hold-at") << holdAt << QString::number(item);
    p.start(driverPath(), args);
    ASSERT_TRUE(p.waitForStarted(10000)) << p.errorString().toStdString();
    if (holdAt.isEmpty()) {
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return;
    }
    QByteArray out;
    while (!out.contains("HOLDING") && p.state() == QProcess::Running)
        if (p.waitForReadyRead(30000))
            out += p.readAllStandardOutput();
        else
            break;
    ASSERT_TRUE(out.contains("HOLDING")) << p.readAllStandardError().toStdString();
    p.kill(); // SIGKILL: no clean-up of any kind
    ASSERT_TRUE(p.waitForFinished(10000));
}
} // namespace

TEST(UploadCrash, KilledAtEveryPointOfAPaymentNothingIsLostOrReceivedTwice)
{
    // The second of three payments is where the process dies.
    struct Case
    {
        const char *point;
        // What the bank holds of the second payment and what the database says of it.
        int received;
        QString state; // "成功", or "未确认" (sent or not: only the status query can tell)
    };
    const QList<Case> cases{
        {"before-claim", 1, QStringLiteral("成功")},  // nothing happened: sent after the restart
        {"after-claim", 0, QStringLiteral("未确认")}, // claimed, never sent: never sent twice either
        {"after-answer", 1, QStringLiteral("未确认")}, // the bank has it, the database knows it went out
        {"after-record", 1, QStringLiteral("成功")},  // all stored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.point);
        TempDatabase t;
        JournaledSimulator sim;
        ASSERT_TRUE(sim.started());
        addBankSettings(t, &sim.process());
        for (int id : {101, 102, 103}) {
            PaymentSpec p;
            p.id = id;
            p.voucher = QStringLiteral("JZ2026000%1").arg(id);
            addApprovedPayment(t, p);
        }
        QTemporaryDir logs;
        runDriver(t, sim.process(), logs.path(), QString::fromLatin1(c.point), 2);
        runDriver(t, sim.process(), logs.path()); // the restart runs what is left

        const QMap<QString, int> received = sim.received();
        for (int id : {101, 102, 103}) {
            SCOPED_TRACE(id);
            const QString insid = QStringLiteral("1002_JZ2026000%1").arg(id);
            const StoredUpload s = storedUpload(t, id);
            // Never received twice.
            EXPECT_LE(received.value(insid), 1);
            // Nothing lost: whatever the bank received, the database says went out.
            if (received.value(insid) == 1) {
                EXPECT_EQ(s.instruction, insid);
                EXPECT_FALSE(s.date.isEmpty());
            }
            const bool second = id == 102;
            EXPECT_EQ(received.value(insid), second ? c.received : 1);
            const QString expected = second ? c.state : QStringLiteral("成功");
            if (expected == QStringLiteral("成功")) {
                EXPECT_EQ(s.accepted, 1);
                EXPECT_EQ(s.code, QStringLiteral("B001"));
            } else {
                EXPECT_EQ(s.accepted, 0);
                EXPECT_TRUE(s.code.isEmpty());
                EXPECT_EQ(s.firstWord, PaymentRecords::sendingMarker());
            }
        }
    }
}
