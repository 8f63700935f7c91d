#pragma once
// Fixtures of the upload tests: approved payments in a real SQLite file, the
// simulator as a real process with its journal of every transfer it
// received, and a signed-in channel to it.
#include "B2eChannel.h"
#include "BankSettings.h"
#include "SimulatorProcess.h"
#include "UploadRun.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class Clock;
class Database;
class TempDatabase;

// One approved payment of the fixture (voucher ID = id, confirmation ID = id).
struct PaymentSpec
{
    int id = 0;
    QString voucher;                            // 凭证编号
    QString category = QStringLiteral("对私");  // 账户类别
    QString account = QStringLiteral("6217850100012345678");
    QString payee = QStringLiteral("张丽华");
    QString bank = QStringLiteral("中国工商银行示例支行");
    QString interbank = QStringLiteral("102100000456");
    QString amount = QStringLiteral("1281.50");
};

// A payee account the simulator refuses (not 6–32 digits) and one whose
// answer it never sends (ending 8888).
QString refusedAccount();
QString unansweredAccount();

// Inserts the voucher, its approved confirmation row and its payee account.
void addApprovedPayment(TempDatabase &t, const PaymentSpec &p);
// The company's paying account and the bank settings pointing at `sim`
// (at a closed port without one).
void addBankSettings(TempDatabase &t, const SimulatorProcess *sim);

// The simulator with a journal file; `extraArgs` follow.
class JournaledSimulator
{
public:
    explicit JournaledSimulator(QStringList extraArgs = {});
    SimulatorProcess &process() { return *m_sim; }
    bool started() const { return m_started; }
    QString journalPath() const;
    // insid -> how many times the front-end received it.
    QMap<QString, int> received() const;
    // The instruction numbers in the order they arrived.
    QStringList order() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SimulatorProcess> m_sim;
    bool m_started = false;
};

// A channel to the simulator, signed in as the demo operator.
struct SignedInChannel
{
    SignedInChannel(const SimulatorProcess &sim, Clock &clock, int timeoutMs = 2500);
    TerminalConfig terminal{QStringLiteral("E0000123"), QStringLiteral("300118765")};
    OperatorCredentials credentials{QStringLiteral("demo01"), QStringLiteral("Demo2026")};
    B2eChannel channel;
    bool signedIn = false;
};

// What a user ticking "全部上传" on a freshly read list would send.
QList<UploadItem> selectAllItems(const Database &db);

// The stored upload columns of one confirmation row.
struct StoredUpload
{
    bool exists = false;
    QString date; // 上传银行日期 as stored
    int accepted = -1;
    QString instruction, code, firstWord, uploader;
};
StoredUpload storedUpload(TempDatabase &t, int id);
