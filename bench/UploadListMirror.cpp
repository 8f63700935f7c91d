#include "UploadListMirror.h"

#include "Database.h"
#include "GridModel.h"
#include "ListMarks.h"
#include "PaymentRecords.h"
#include "UploadList.h"
#include "VoucherListFrame.h"

namespace {
// The upload window's first filter: approved in the last month, not uploaded,
// both account categories.
PaymentQuery uploadQuery(const Database &db)
{
    const QDate today = QDate::currentDate();
    return uploadListQuery(db.dialect(), UploadFilter{today.addMonths(-1), today});
}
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
    return uploadlist::headings();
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
    DbStatus s;
    if (stage == Stage::Read) {
        // Reading alone: the list's columns, every value read as text.
        s = uploadQuery(m_db).forEachRow(m_db, columns(), [&](const PaymentFields &f) {
            for (int i = 0; i < columns().size(); ++i)
                f.text(i);
            ++read;
        });
    } else {
        // As the upload window fills its list: its own reader, row by row.
        s = readUploadList(m_db, UploadFilter{QDate::currentDate().addMonths(-1), QDate::currentDate()},
                           [&](const QStringList &cells) {
                               const int n = g.addRow();
                               for (int c = 0; c < cells.size(); ++c)
                                   g.setText(n, c, cells.at(c));
                               g.setTextColor(n, uploadlist::Detail, marks::detailColor());
                               if (stage == Stage::All)
                                   m_frame.FitColumnsToRow(n, uploadlist::LastFitted);
                           });
    }
    m_rows = stage == Stage::Read ? read : g.rows() - 1;
    g.endUpdate();
    if (!s.ok())
        return ListError{QString(), *s.error};
    return std::nullopt;
}
