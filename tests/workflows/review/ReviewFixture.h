#pragma once
// A small department of payments for the review tests: every row is there to
// let one condition of the review list slip when it is missing.
#include "FakeClock.h"
#include "SessionUser.h"
#include "TempDatabase.h"

#include <QString>
#include <QStringList>
#include <initializer_list>

// Test texts written as UTF-8 literals.
inline QStringList strings(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out << QString::fromUtf8(s);
    return out;
}

struct PaymentSpec
{
    int id = 0; // 报销单ID; 凭证编号 "JZ-<id>", 报销单编号 "BX-<id>"
    QString department = QStringLiteral("D1");
    QString account = QStringLiteral("A-PUB");
    QString confirmed;     // 财务支付确认日期, empty for Null
    bool approved = false; // 同意支付
    QString reviewed;      // 审核日期, empty for Null
    QString uploaded;      // 上传银行日期, empty for Null
    QString paid;          // 报销单支付日期, empty for Null
    QString orderNo = QStringLiteral("网上银行-ZF");
    QString type = QStringLiteral("费用报销");
    QString bank = QStringLiteral("招商银行示例支行");
};

class ReviewFixture
{
public:
    // The cut-off month is "202611"; the clock stands at 2026-12-01 09:30.
    ReviewFixture();

    void addPayment(const PaymentSpec &p);
    // The standard department (see the .cpp for what each payment is for).
    void addStandardPayments();

    TempDatabase tdb;
    FakeClock clock;
    SessionUser user;
};
