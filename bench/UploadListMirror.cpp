#include "UploadListMirror.h"

#include "Database.h"
#include "GridModel.h"
#include "ListMarks.h"
#include "PaymentRecords.h"
#include "VoucherListFrame.h"

namespace {
PaymentQuery uploadQuery(const Database &db)
{
    const QDate today = QDate::currentDate();
    PaymentQuery q(db.dialect());
    q.where(db.dialect().dayKey(QStringLiteral("报销支付确认清单.审核日期")) +
                QStringLiteral(" BETWEEN ? AND ?"),
            {today.addMonths(-1).toString(QStringLiteral("yyyyMMdd")),
             today.toString(QStringLiteral("yyyyMMdd"))})
        .where(QStringLiteral("报销支付确认清单.同意支付 = 1 AND 报销支付确认清单.审核日期 IS NOT NULL"))
        .accountCategories(true, true)
        .where(QStringLiteral("报销支付确认清单.上传银行日期 IS NULL"))
        .orderBy(QStringLiteral("报销银行账户表.账户类别, 报销支付确认清单.审核日期, 报销单表.凭证编号,"
                                " 报销单表.对方单位名称"));
    return q;
}

enum Field {
    F账户类别, F凭证编号, F对方单位名称, F对方银行, F对方帐号, F联行号, F开户人地址, F金额, F审核日期,
    F审核人, F上传银行日期, F上传银行成功, F报文返回码, F报文接收结果, F银行转账备注, F银行交易指令,
    F支付清单ID, F报销单ID
};
} // namespace

UploadListMirror::UploadListMirror(VoucherListFrame &frame, Database &db) : m_frame(frame), m_db(db)
{
    GridModel &g = *frame.grid();
    g.setHeadings(headings());
    for (int c : {0, 1, 2})
        g.setColumnAlignment(c, Qt::AlignHCenter);
    g.setColumnAlignment(9, Qt::AlignRight);
    frame.setPlugin(this);
}

const QStringList &UploadListMirror::columns()
{
    static const QStringList names{
        QStringLiteral("账户类别"), QStringLiteral("凭证编号"), QStringLiteral("对方单位名称"),
        QStringLiteral("对方银行"), QStringLiteral("对方帐号"), QStringLiteral("联行号"),
        QStringLiteral("开户人地址"), QStringLiteral("金额"), QStringLiteral("审核日期"),
        QStringLiteral("审核人"), QStringLiteral("上传银行日期"), QStringLiteral("上传银行成功"),
        QStringLiteral("报文返回码"), QStringLiteral("报文接收结果"), QStringLiteral("银行转账备注"),
        QStringLiteral("银行交易指令"), QStringLiteral("支付清单ID"), QStringLiteral("报销单ID")};
    return names;
}

QStringList UploadListMirror::headings()
{
    return {QStringLiteral("序"),       QStringLiteral("上传"),       QStringLiteral("账户类别"),
            QStringLiteral("凭证编号"), QStringLiteral("收款人名称"), QStringLiteral("收款银行"),
            QStringLiteral("收款账号"), QStringLiteral("联行号"),     QStringLiteral("经营地址"),
            QStringLiteral("支付金额"), QStringLiteral("审核日期"),   QStringLiteral("审核人"),
            QStringLiteral("上传日期"), QStringLiteral("银行接收报文"), QStringLiteral("查看"),
            QString(), QString(), QString(), QString(), QString()};
}

QString UploadListMirror::sql() const
{
    return uploadQuery(m_db).sql(columns());
}

QVariantList UploadListMirror::params() const
{
    return uploadQuery(m_db).params();
}

bool UploadListMirror::selectAllAccepts(const GridModel &grid, int row) const
{
    const QString state = grid.text(row, 12);
    return state.isEmpty() || state.contains(QStringLiteral("失败"));
}

std::optional<ListError> UploadListMirror::runListQuery()
{
    GridModel &g = *m_frame.grid();
    g.beginUpdate();
    g.clearToHeading();
    const QString blank;
    int read = 0;
    const DbStatus s = uploadQuery(m_db).forEachRow(m_db, columns(), [&](const PaymentFields &f) {
        if (stage == Stage::Read) {
            for (int i = 0; i < columns().size(); ++i)
                f.text(i);
            ++read;
            return;
        }
        const int n = g.addRow();
        g.setText(n, 0, QString::number(n));
        g.setText(n, 1, blank);
        g.setText(n, 2, f.text(F账户类别));
        g.setText(n, 3, f.text(F凭证编号));
        g.setText(n, 4, f.text(F对方单位名称));
        g.setText(n, 5, f.text(F对方银行));
        g.setText(n, 6, f.text(F对方帐号));
        g.setText(n, 7, f.text(F联行号));
        g.setText(n, 8, f.text(F开户人地址));
        g.setText(n, 9, f.amount(F金额).toText());
        g.setText(n, 10, f.day(F审核日期));
        g.setText(n, 11, f.text(F审核人));
        if (!f.isNull(F上传银行日期)) {
            g.setText(n, 12, f.day(F上传银行日期) +
                                 (f.flag(F上传银行成功) ? QStringLiteral("成功") : QStringLiteral("失败")));
            g.setText(n, 13, (f.text(F报文返回码) + u' ' + f.text(F报文接收结果)).trimmed());
        }
        g.setText(n, 14, QStringLiteral("详细"));
        g.setTextColor(n, 14, marks::detailColor());
        g.setText(n, 15, f.text(F银行转账备注));
        g.setText(n, 16, f.text(F联行号));
        g.setText(n, 17, f.text(F银行交易指令));
        g.setText(n, 18, QString::number(f.integer(F支付清单ID)));
        g.setText(n, 19, QString::number(f.integer(F报销单ID)));
        if (stage == Stage::All)
            m_frame.FitColumnsToRow(n, 14);
    });
    m_rows = stage == Stage::Read ? read : g.rows() - 1;
    g.endUpdate();
    if (!s.ok())
        return ListError{QString(), *s.error};
    return std::nullopt;
}
