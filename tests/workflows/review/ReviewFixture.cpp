/*
 * Seeds a TempDatabase for payment-review tests. The constructor sets up the session user, the
 * cut-off month 202611, three bank accounts and two departments. addPayment writes one claim and
 * its confirmation row from a PaymentSpec. addStandardPayments writes the fourteen payments the
 * list tests count on, each differing from a base case in one field.
 */
#include "ReviewFixture.h"

#include <gtest/gtest.h>

// The user's name is what approvals write as reviewer, and D1 is the department the default filter
// lists.
ReviewFixture::ReviewFixture()
{
    user.工号 = QStringLiteral("1001");
    user.姓名 = QStringLiteral("王建国");
    user.职能部门编号 = QStringLiteral("D1");
    user.职能部门名称 = QStringLiteral("财务部");
    user.岗位名称 = QStringLiteral("财务经理");
    user.specialReview = true;
    tdb.exec(QStringLiteral("INSERT INTO systemsetup (code, Value) VALUES (?, ?)"),
             {QStringLiteral("截止财务支付确认年月"), QStringLiteral("202611")});
    // One account per category: A-PUB is corporate with an address and interbank number, A-PRI is
    // private with neither, and A-OTH sits in a third category the list never shows.
    tdb.exec(QStringLiteral(
        "INSERT INTO 报销银行账户表 (开户银行账号, 账户类别, 开户人地址, 联行号) VALUES"
        " ('A-PUB', '对公', '示例路1号', '102100000001'),"
        " ('A-PRI', '对私', NULL, NULL),"
        " ('A-OTH', '内部往来', NULL, '102100000009')"));
    tdb.exec(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES"
                            " ('D1', '客服部'), ('D2', '工程部')"));
}

void ReviewFixture::addPayment(const PaymentSpec &p)
{
    // Empty strings become SQL NULL for the bank, confirmation, paid, review and upload values.
    auto orNull = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    const QString voucherNo = QStringLiteral("JZ-%1").arg(p.id);
    // Everything else follows from the id: payment 7 gets claim BX-7, voucher JZ-7, payee 收款人7,
    // confirmation ID 5007 and amount 107; the reviewer 李审核 is written only with a review date.
    tdb.exec(QStringLiteral(
                 "INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 对方单位名称,"
                 " 对方银行, 对方帐号, 凭证编号, 报销支付单编号, 财务支付确认日期, 报销单支付日期)"
                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {p.id, QStringLiteral("BX-%1").arg(p.id), p.type, p.department,
              QStringLiteral("收款人%1").arg(p.id), orNull(p.bank), p.account, voucherNo, p.orderNo,
              orNull(p.confirmed), orNull(p.paid)});
    tdb.exec(QStringLiteral("INSERT INTO 报销支付确认清单 (ID, 凭证编号, 金额, 同意支付, 审核日期,"
                            " 审核人, 上传银行日期) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {p.id + 5000, voucherNo, 100 + p.id, p.approved ? 1 : 0, orNull(p.reviewed),
              p.reviewed.isEmpty() ? QVariant() : QVariant(QStringLiteral("李审核")),
              orNull(p.uploaded)});
}

void ReviewFixture::addStandardPayments()
{
    // Inserts run inside one transaction, whose commit must succeed at the end.
    Transaction tx(tdb.db()); // one disk sync for the whole fixture
    // Each payment starts confirmed at 2026-11-15 10:00:00 and changes one thing from there.
    auto add = [&](int id, auto change) {
        PaymentSpec s;
        s.id = id;
        s.confirmed = QStringLiteral("2026-11-15 10:00:00");
        change(s);
        addPayment(s);
    };
    add(1, [](PaymentSpec &) {});                                        // listed by default
    add(2, [](PaymentSpec &s) { s.department = QStringLiteral("D2"); }); // other department
    add(3, [](PaymentSpec &s) { s.confirmed.clear(); });                 // not confirmed
    add(4, [](PaymentSpec &s) {
        s.confirmed = QStringLiteral("2026-10-31 23:59:59");
    }); // before the cut-off month
    add(5, [](PaymentSpec &s) {
        s.confirmed = QStringLiteral("2026-11-01 00:00:00");
    }); // first day of it
    add(6, [](PaymentSpec &s) {
        s.confirmed = QStringLiteral("2026-12-01 18:00:00");
    }); // on the picker's day, late
    add(7, [](PaymentSpec &s) {
        s.confirmed = QStringLiteral("2026-12-02 08:00:00");
    }); // after the picker's day
    add(8, [](PaymentSpec &s) {
        s.approved = true;
        s.reviewed = QStringLiteral("2026-11-20 09:00:00");
        s.uploaded = QStringLiteral("2026-11-21 09:00:00");
    });                                                                             // uploaded
    add(9, [](PaymentSpec &s) { s.paid = QStringLiteral("2026-11-22 09:00:00"); }); // paid
    add(10, [](PaymentSpec &s) { s.account = QStringLiteral("A-PRI"); });           // 对私
    add(11, [](PaymentSpec &s) { s.account = QStringLiteral("A-OTH"); }); // other category
    add(12, [](PaymentSpec &s) {
        s.approved = true;
        s.reviewed = QStringLiteral("2026-11-20 09:00:00");
    });                                                 // approved
    add(13, [](PaymentSpec &s) { s.approved = true; }); // flag without a review date
    add(14, [](PaymentSpec &s) {
        s.orderNo = QStringLiteral("现金-ZF");
    }); // not an online-bank payment
    EXPECT_TRUE(tx.commit().ok());
}
