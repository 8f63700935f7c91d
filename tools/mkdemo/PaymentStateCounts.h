#pragma once
// How many payments of the database are in each state of a payment's life,
// counted on the row set every payment list is built on (vouchers with their
// confirmation row and payee account, online-bank vouchers, corporate or
// private payee accounts). Returned vouchers have no confirmation row and are
// counted on the vouchers themselves.
#include <QString>
#include <optional>

class Database;

struct PaymentStateCounts
{
    int confirmed = 0; // awaiting review
    int approved = 0;
    int uploadAccepted = 0;
    int uploadRejected = 0;
    int paid = 0;
    int returned = 0;
    int vouchers = 0; // every row of 报销单表

    // One line: "待审核 7，已审核 5，上传成功 3，上传失败 2，已支付 3，已退回 2（报销单 24 张）".
    QString summary() const;
};

// The counts, or nothing with the database's error text in *error.
std::optional<PaymentStateCounts> countPaymentStates(const Database &db, QString *error = nullptr);
