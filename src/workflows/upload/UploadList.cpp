/*
 * Builds the upload list of approved payments and the rule for ticking its rows. uploadListQuery
 * turns an UploadFilter into a payment query, and readUploadList runs it over the columns named by
 * uploadListColumns, turning each record into the 20 grid texts. The tick rule then works only
 * from those texts. The state words of column 12 link the steps: uploadStateText writes a day
 * followed by 成功, 失败 or 未确认, and uploadSelectAllAccepts and uploadMarkRule later search for those
 * same words as substrings, so changing a state word changes what can be ticked.
 */
#include "UploadList.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace uploadlist {
QStringList headings()
{
    // One heading per Column value, in Column order, Count entries in all; the five hidden columns
    // get empty headings.
    return {QStringLiteral("序"),       QStringLiteral("上传"),       QStringLiteral("账户类别"),
            QStringLiteral("凭证编号"), QStringLiteral("收款人名称"), QStringLiteral("收款银行"),
            QStringLiteral("收款账号"), QStringLiteral("联行号"),     QStringLiteral("经营地址"),
            QStringLiteral("支付金额"), QStringLiteral("审核日期"),   QStringLiteral("审核人"),
            QStringLiteral("上传日期"), QStringLiteral("银行接收报文"), QStringLiteral("查看"),
            QString(),                  QString(),                    QString(),
            QString(),                  QString()};
}

QChar alignment(int column)
{
    // Number, Mark and Category are centred and Amount is right-aligned; every other column is
    // left-aligned, hidden ones included.
    switch (column) {
    case Number:
    case Mark:
    case Category:
        return u'c';
    case Amount:
        return u'r';
    default:
        return u'l';
    }
}

QString accepted()
{
    return QStringLiteral("成功");
}
QString refused()
{
    return QStringLiteral("失败");
}
QString unconfirmed()
{
    return QStringLiteral("未确认");
}
} // namespace uploadlist

PaymentQuery uploadListQuery(const SqlDialect &dialect, const UploadFilter &f)
{
    PaymentQuery q(dialect);
    // Both bounds compare the dialect's day key of 审核日期 with the filter dates written as yyyyMMdd,
    // so the range is inclusive at day level; with from equal to to, both bounds use the same key
    // and keep only that one day.
    q.where(dialect.dayKey(QStringLiteral("报销支付确认清单.审核日期")) + QStringLiteral(" >= ?"),
            {f.from.toString(QStringLiteral("yyyyMMdd"))});
    q.where(dialect.dayKey(QStringLiteral("报销支付确认清单.审核日期")) + QStringLiteral(" <= ?"),
            {f.to.toString(QStringLiteral("yyyyMMdd"))});
    q.where(QStringLiteral("报销支付确认清单.同意支付 = 1 AND 报销支付确认清单.审核日期 IS NOT NULL"));
    q.accountCategories(f.corporate, f.personal);
    // A condition on 上传银行日期 is added only when exactly one of the two upload boxes is ticked; with
    // both ticked or neither ticked there is no condition, and uploaded and not-uploaded rows are
    // listed alike.
    if (f.notUploaded && !f.uploaded)
        q.where(QStringLiteral("报销支付确认清单.上传银行日期 IS NULL"));
    else if (f.uploaded && !f.notUploaded)
        q.where(QStringLiteral("报销支付确认清单.上传银行日期 IS NOT NULL"));
    q.orderBy(QStringLiteral("报销银行账户表.账户类别, 报销支付确认清单.审核日期,"
                             " 报销单表.凭证编号, 报销单表.对方单位名称"));
    return q;
}

QString uploadStateText(const QString &uploadDay, bool accepted, bool unconfirmed)
{
    if (uploadDay.isEmpty())
        return {};
    // The word follows the day text with no separator. Accepted wins over unconfirmed, and refused
    // is the fallback.
    return uploadDay + (accepted      ? uploadlist::accepted()
                        : unconfirmed ? uploadlist::unconfirmed()
                                      : uploadlist::refused());
}

QString uploadStateText(const PaymentRow &row)
{
    // An invalid 上传银行日期 means the row was never uploaded, and the success flag and answer fields
    // are then ignored.
    if (!row.上传银行日期.isValid())
        return {};
    return uploadStateText(row.上传银行日期.toString(QStringLiteral("yyyy-MM-dd")), row.上传银行成功,
                           row.isUnconfirmedUpload());
}

const QStringList &uploadListColumns()
{
    // The position of each name matters: the Field enum in readUploadList indexes these columns by
    // position, so the two lists must change together.
    static const QStringList columns{
        QStringLiteral("账户类别"), QStringLiteral("凭证编号"), QStringLiteral("对方单位名称"),
        QStringLiteral("对方银行"), QStringLiteral("对方帐号"), QStringLiteral("联行号"),
        QStringLiteral("开户人地址"), QStringLiteral("金额"), QStringLiteral("审核日期"),
        QStringLiteral("审核人"), QStringLiteral("上传银行日期"), QStringLiteral("上传银行成功"),
        QStringLiteral("报文返回码"), QStringLiteral("报文接收结果"), QStringLiteral("银行转账备注"),
        QStringLiteral("银行交易指令"), QStringLiteral("支付清单ID"), QStringLiteral("报销单ID"),
    };
    return columns;
}

DbStatus readUploadList(const Database &db, const UploadFilter &filter,
                        const std::function<void(const QStringList &cells)> &row)
{
    // Only the columns the list shows, each row into the grid as it is read;
    // days straight from the stored texts (long lists: no date-time objects).
    enum Field {
        F账户类别, F凭证编号, F对方单位名称, F对方银行, F对方帐号, F联行号, F开户人地址, F金额,
        F审核日期, F审核人, F上传银行日期, F上传银行成功, F报文返回码, F报文接收结果,
        F银行转账备注, F银行交易指令, F支付清单ID, F报销单ID,
    };
    const QStringList &columns = uploadListColumns();
    using namespace uploadlist;
    // Running number for the 序 cell, counted over the whole read and captured by reference in the
    // row callback.
    int n = 0;
    return uploadListQuery(db.dialect(), filter)
        .forEachRow(db, columns, [&](const PaymentFields &f) {
            // The upload day is read once because it decides three cells: the state, the bank
            // answer, and the unconfirmed test.
            const QString uploadDay = f.day(F上传银行日期);
            const bool accepted = f.flag(F上传银行成功);
            const QString returnCode = f.text(F报文返回码);
            const QString answer = f.text(F报文接收结果);
            QStringList c(Count);
            c[Number] = QString::number(++n);
            c[Category] = f.text(F账户类别);
            c[Voucher] = f.text(F凭证编号);
            c[Payee] = f.text(F对方单位名称);
            c[PayeeBank] = f.text(F对方银行);
            c[PayeeAccount] = f.text(F对方帐号);
            c[Interbank] = f.text(F联行号);
            c[Address] = f.text(F开户人地址);
            c[Amount] = f.amount(F金额).toText();
            c[ReviewDate] = f.day(F审核日期);
            c[Reviewer] = f.text(F审核人);
            // No PaymentRow is built here, so the unconfirmed test takes "was uploaded" from the
            // day text being non-empty.
            c[UploadState] = uploadStateText(
                uploadDay, accepted,
                PaymentRow::isUnconfirmedUpload(!uploadDay.isEmpty(), accepted, returnCode, answer));
            // 报文返回码 + " " + 报文接收结果, trimmed; empty when never uploaded.
            c[BankAnswer] = uploadDay.isEmpty() ? QString() : (returnCode + u' ' + answer).trimmed();
            c[Detail] = QStringLiteral("详细");
            c[Memo] = f.text(F银行转账备注);
            // Hidden column 16 holds a second copy of the 联行号; uploadItemFromCells reads the
            // payee's interbank number from this copy, not from column 7.
            c[HiddenInterbank] = c[Interbank];
            c[Instruction] = f.text(F银行交易指令);
            // The IDs are written as decimal text; uploadItemFromCells reads column 18 back with
            // toLongLong.
            c[ConfirmationId] = QString::number(f.integer(F支付清单ID));
            c[VoucherId] = QString::number(f.integer(F报销单ID));
            row(c);
        });
}

bool uploadSelectAllAccepts(const QString &uploadState)
{
    // Substring tests on the state cell: an empty cell (never uploaded) or one containing 失败 is
    // taken, while 成功 and 未确认 rows are left out.
    return uploadState.isEmpty() || uploadState.contains(uploadlist::refused());
}

UploadMarkRule uploadMarkRule(const QString &uploadState, const QString &bankAnswer,
                              const QString &interbank, const QString &payeeBank)
{
    // The tests run in this order. Unconfirmed comes first. Next comes an uploaded, non-refused
    // row that has a bank answer. Only after both is the interbank check made. A row that has a
    // state but an empty bank answer falls through to the later tests.
    if (uploadState.contains(uploadlist::unconfirmed()))
        return UploadMarkRule::EmptyUnconfirmed;
    if (!uploadState.contains(uploadlist::refused()) && !uploadState.isEmpty() &&
        !bankAnswer.isEmpty())
        return UploadMarkRule::Empty;
    // A missing 联行号 asks only when the payee bank text contains neither 中国银行 nor 中行; for example,
    // an empty interbank number with payee bank 中国银行北京分行 goes straight to Toggle.
    if (interbank.isEmpty() && !payeeBank.contains(QStringLiteral("中国银行")) &&
        !payeeBank.contains(QStringLiteral("中行")))
        return UploadMarkRule::AskInterbank;
    return UploadMarkRule::Toggle;
}

QString interbankQuestion()
{
    return QStringLiteral("报销单收款银行的联行号缺失，是否上传银行？\r\n\r\n说明：联行号设置请在\r\n"
                          "【系统设置】→【报销收款账户设置】中操作！");
}

QString unconfirmedNotice()
{
    return QStringLiteral("该笔转账已发送，但未收到银行应答，银行是否已受理尚未确认，不能再次上传！\r\n\r\n"
                          "请先在【转账交易状态查询】窗口向银行查询该笔转账交易的状态。");
}
