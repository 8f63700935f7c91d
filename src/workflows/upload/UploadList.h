#pragma once
// The upload list ("报销支付清单上传银行列表"): its filter, its query over the
// payment row set, the texts of its 20 columns, and its tick rule. No widget
// here: the window puts the texts into its grid, and a headless runner can
// read the same list.
#include "PaymentRecords.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace uploadlist {
// The columns of the list grid; 15 … 19 are hidden.
enum Column {
    Number = 0,       // 序
    Mark = 1,         // 上传
    Category = 2,     // 账户类别
    Voucher = 3,      // 凭证编号
    Payee = 4,        // 收款人名称
    PayeeBank = 5,    // 收款银行
    PayeeAccount = 6, // 收款账号
    Interbank = 7,    // 联行号
    Address = 8,      // 经营地址
    Amount = 9,       // 支付金额
    ReviewDate = 10,  // 审核日期
    Reviewer = 11,    // 审核人
    UploadState = 12, // 上传日期: date + 成功 / 失败 / 未确认
    BankAnswer = 13,  // 银行接收报文
    Detail = 14,      // 查看
    Memo = 15,
    HiddenInterbank = 16,
    Instruction = 17,
    ConfirmationId = 18,
    VoucherId = 19,
    Count = 20,
};
// The last column FitColumnsToRow widens.
constexpr int LastFitted = Detail;

QStringList headings();
// Alignment of each column's cells: 'c', 'l' or 'r'.
QChar alignment(int column);

// The state words of column 12.
QString accepted();    // "成功"
QString refused();     // "失败"
QString unconfirmed(); // "未确认": sent, the answer never read
} // namespace uploadlist

struct UploadFilter
{
    QDate from;
    QDate to;
    bool notUploaded = true; // "未上传"
    bool uploaded = false;   // "已上传"
    bool corporate = true;   // "对公账户"
    bool personal = true;    // "对私账户"
};

// Approved payments whose review day lies in [from, to], of the ticked account
// categories and upload states, sorted by 账户类别, 审核日期, 凭证编号, 对方单位名称.
PaymentQuery uploadListQuery(const SqlDialect &dialect, const UploadFilter &filter);

// Column 12: the upload date as "yyyy-mm-dd" followed by "成功", "失败", or
// "未确认" while the payment still carries the sending marker; empty when
// never uploaded.
QString uploadStateText(const PaymentRow &row);
// The same from the stored day text ("" when never uploaded) and the row's state.
QString uploadStateText(const QString &uploadDay, bool accepted, bool unconfirmed);

// The columns of the payment row set the list reads, in reading order.
const QStringList &uploadListColumns();
// Reads the list row by row, handing each row's texts to `row` as it comes.
DbStatus readUploadList(const Database &db, const UploadFilter &filter,
                        const std::function<void(const QStringList &cells)> &row);

// The tick rule. The select-all box sets or clears rows not yet uploaded and
// rows the bank refused.
bool uploadSelectAllAccepts(const QString &uploadState);

enum class UploadMarkRule {
    Toggle,           // the mark toggles
    Empty,            // an accepted upload: the mark is emptied, nothing else
    EmptyUnconfirmed, // sent without a readable answer: emptied, and the user is told why
    AskInterbank,     // no 联行号 outside the bank itself: ask before ticking
};
UploadMarkRule uploadMarkRule(const QString &uploadState, const QString &bankAnswer,
                              const QString &interbank, const QString &payeeBank);
QString interbankQuestion();
QString unconfirmedNotice();
