#include "UploadList.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace uploadlist {
QStringList headings()
{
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
    q.where(dialect.dayKey(QStringLiteral("报销支付确认清单.审核日期")) + QStringLiteral(" >= ?"),
            {f.from.toString(QStringLiteral("yyyyMMdd"))});
    q.where(dialect.dayKey(QStringLiteral("报销支付确认清单.审核日期")) + QStringLiteral(" <= ?"),
            {f.to.toString(QStringLiteral("yyyyMMdd"))});
    q.where(QStringLiteral("报销支付确认清单.同意支付 = 1 AND 报销支付确认清单.审核日期 IS NOT NULL"));
    q.accountCategories(f.corporate, f.personal);
    if (f.notUploaded && !f.uploaded)
        q.where(QStringLiteral("报销支付确认清单.上传银行日期 IS NULL"));
    else if (f.uploaded && !f.notUploaded)
        q.where(QStringLiteral("报销支付确认清单.上传银行日期 IS NOT NULL"));
    q.orderBy(QStringLiteral("报销银行账户表.账户类别, 报销支付确认清单.审核日期,"
                             " 报销单表.凭证编号, 报销单表.对方单位名称"));
    return q;
}

QString uploadStateText(const PaymentRow &row)
{
    if (!row.上传银行日期.isValid())
        return {};
    const QString word = row.上传银行成功             ? uploadlist::accepted()
                         : row.isUnconfirmedUpload() ? uploadlist::unconfirmed()
                                                     : uploadlist::refused();
    return row.上传银行日期.toString(QStringLiteral("yyyy-MM-dd")) + word;
}

QString bankAnswerText(const PaymentRow &row)
{
    if (!row.上传银行日期.isValid())
        return {};
    return (row.报文返回码 + u' ' + row.报文接收结果).trimmed();
}

QStringList uploadListCells(const PaymentRow &row, int number)
{
    using namespace uploadlist;
    QStringList c(Count);
    c[Number] = QString::number(number);
    c[Category] = row.账户类别;
    c[Voucher] = row.凭证编号;
    c[Payee] = row.对方单位名称;
    c[PayeeBank] = row.对方银行;
    c[PayeeAccount] = row.对方帐号;
    c[Interbank] = row.联行号;
    c[Address] = row.开户人地址;
    c[Amount] = row.金额.toText();
    c[ReviewDate] = row.审核日期.isValid() ? row.审核日期.toString(QStringLiteral("yyyy-MM-dd"))
                                         : QString();
    c[Reviewer] = row.审核人;
    c[UploadState] = uploadStateText(row);
    c[BankAnswer] = bankAnswerText(row);
    c[Detail] = QStringLiteral("详细");
    c[Memo] = row.银行转账备注;
    c[HiddenInterbank] = row.联行号;
    c[Instruction] = row.银行交易指令;
    c[ConfirmationId] = QString::number(row.支付清单ID);
    c[VoucherId] = QString::number(row.报销单ID);
    return c;
}

DbStatus readUploadList(const Database &db, const UploadFilter &filter,
                        const std::function<void(const QStringList &cells)> &row)
{
    const PaymentQuery q = uploadListQuery(db.dialect(), filter);
    int n = 0;
    return db.forEachRow(q.sql(), q.params(), [&](const QSqlQuery &r) {
        row(uploadListCells(PaymentRow::fromRecord(r.record()), ++n));
    });
}

bool uploadSelectAllAccepts(const QString &uploadState)
{
    return uploadState.isEmpty() || uploadState.contains(uploadlist::refused());
}

UploadMarkRule uploadMarkRule(const QString &uploadState, const QString &bankAnswer,
                              const QString &interbank, const QString &payeeBank)
{
    if (uploadState.contains(uploadlist::unconfirmed()))
        return UploadMarkRule::EmptyUnconfirmed;
    if (!uploadState.contains(uploadlist::refused()) && !uploadState.isEmpty() &&
        !bankAnswer.isEmpty())
        return UploadMarkRule::Empty;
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
