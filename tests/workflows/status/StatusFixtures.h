#pragma once
// Fixtures of the transfer follow-up tests: payments in a real SQLite file,
// the bank settings pointing at a simulator, the simulator's state file with
// the transfers it knows, and a window built on all of it.
#include "ExchangeLog.h"
#include "FakeClock.h"
#include "SessionUser.h"
#include "TempDatabase.h"
#include "TransferFollowUpWindow.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <optional>

// One payment of the fixture: a voucher of department 0101, its payee account
// and one confirmation row. Null columns stay null.
struct PaymentSpec
{
    int voucherId = 0; // 报销单ID; 凭证编号 "JZ-<id>", 报销单编号 "BX-<id>"
    QString type = QStringLiteral("费用报销");
    QString account = QStringLiteral("6217850100012345678");
    QVariant amount = QStringLiteral("100.00");
    QVariant uploadedAt = QStringLiteral("2026-12-01 09:00:00");
    QVariant accepted = 1; // 上传银行成功
    QVariant instruction;  // 银行交易指令; default "1002_JZ-<id>"
    QVariant returnCode = QStringLiteral("B001");
    QVariant answer = QStringLiteral("转账指令已受理");
    QVariant state;    // 银行处理状态
    QVariant result;   // 银行处理结果
    QVariant paidAt;   // 银行支付日期
    QVariant paid = 0; // 银行支付成功
};

// Inserts the department, the payee account (once) and the payment; returns
// the confirmation row's ID.
qint64 insertPayment(TempDatabase &t, const PaymentSpec &p);
// An uploaded transfer whose answer was never read (the upload's sending marker).
PaymentSpec unconfirmed(int voucherId);

// A transfer as the simulator's state file holds it.
QJsonObject simTransfer(const QString &insid, const QString &payeeAccount, int statusQueries);
// Writes the state file and returns its path.
QString writeSimState(const QString &folder, const QJsonArray &transfers);

// The bank settings of a simulator on `port`, terminal and operator of the simulator's defaults.
void insertBankSettings(TempDatabase &t, quint16 port);

// Everything a follow-up window needs, with a fake clock and a log folder of its own.
struct FollowUpRig
{
    FollowUpRig();
    FollowUpContext context();

    TempDatabase t;
    QTemporaryDir logDir;
    FakeClock clock;
    SessionUser user;
    OperatorCredentials credentials;
};

// Lists the window's payments of December 2026.
void listDecember(TransferFollowUpWindow &w);
// "查询银行" (answering its question Yes), "签到" until signed in, "开始查询"
// (answering Yes). The run has ended when this returns.
void runBank(TransferFollowUpWindow &w, ScriptedPrompter &prompter);
// A real mouse click on a cell of the window's list (grid numbers).
void clickCell(TransferFollowUpWindow &w, int row, int col);
// Column `col` of every data row.
QStringList column(const GridModel &g, int col);
// The rows whose mark is set.
QList<int> tickedRows(const GridModel &g);
// The records of a log file, split at its "返回时间：" lines (GBK decoded).
QStringList logRecords(const QString &path);
