/*
 * Builds the shared window components against the database and saves screenshots of them. The
 * first shot is a payment-review frame at two sizes. A transfer-status frame follows, with its
 * list, its detail panel at two sizes and a processing panel. TourPlugin fills each frame's grid
 * from a join of vouchers and payment confirmations and ticks some rows. The ticked count then
 * appears in the processing panel. The sign-in session is only constructed and given to the panel.
 */
#include "ComponentsTour.h"

#include "BankSettings.h"
#include "Database.h"
#include "ExchangeLog.h"
#include "GridModel.h"
#include "ListMarks.h"
#include "ProcessingPanel.h"
#include "Prompter.h"
#include "SessionUser.h"
#include "SignInSession.h"
#include "VoucherDetailPanel.h"
#include "VoucherListFrame.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A list of the department's vouchers in the transfer list's columns.
class TourPlugin final : public VoucherListPlugin
{
public:
    TourPlugin(VoucherListFrame &frame, Database &db) : m_frame(frame), m_db(db) {}
    bool validateList() override { return true; }
    std::optional<ListError> runListQuery() override
    {
        GridModel &g = *m_frame.grid();
        // The query has no parameters. Its columns are 0 voucher ID, 1 voucher number, 2 payee, 3
        // bank, 4 account and 5 amount, read by index below.
        const DbRows rows = m_db.query(QStringLiteral(
            "Select 报销单表.报销单ID, 报销单表.凭证编号, 对方单位名称, 对方银行, 对方帐号, 金额"
            " From 报销单表 Inner Join 报销支付确认清单 On 报销单表.凭证编号 = "
            "报销支付确认清单.凭证编号"
            " Order By 报销单表.凭证编号"));
        // beginUpdate and endUpdate bracket the whole refill. clearToHeading runs inside the
        // bracket so the old rows go before new ones are added.
        g.beginUpdate();
        g.clearToHeading();
        for (const QSqlRecord &r : rows.rows) {
            // addRow returns the new row's index, which doubles as the sequence number in column
            // 0.
            const int n = g.addRow();
            g.setText(n, 0, QString::number(n));
            g.setText(n, 2, field::text(r, 1));
            g.setText(n, 3, field::text(r, 2));
            g.setText(n, 4, field::text(r, 3));
            g.setText(n, 5, field::text(r, 4));
            g.setText(n, 6, Money::fromVariant(r.value(5)).toText());
            g.setText(n, 11, QStringLiteral("详细"));
            g.setTextColor(n, 11, marks::detailColor());
            // The last column carries the voucher ID, which matches one of the empty trailing
            // headings.
            g.setText(n, g.cols() - 1, field::text(r, 0));
            // Rows whose index leaves remainder 1 when divided by 3 (1, 4, 7, …) are ticked, so
            // the processing panel has a non-zero count to show.
            if (n % 3 == 1)
                marks::setTicked(g, n, true);
            m_frame.FitColumnsToRow(n, 11);
        }
        g.endUpdate();
        // nullopt reports that the list query succeeded.
        return std::nullopt;
    }
    // Every row is taken by select-all, and a mark click always toggles.
    bool selectAllAccepts(const GridModel &, int) const override { return true; }
    MarkDecision markClicked(const GridModel &, int) override { return MarkDecision::Toggle; }
    // Column 11 is the "查看" column, where runListQuery writes "详细" in the detail colour.
    int detailColumn() const override { return 11; }

private:
    VoucherListFrame &m_frame;
    Database &m_db;
};

// These are the fifteen headings. Their positions match the column indices runListQuery writes.
QStringList headings()
{
    return {QStringLiteral("序"),
            QStringLiteral("选择"),
            QStringLiteral("凭证编号"),
            QStringLiteral("收款人名称"),
            QStringLiteral("收款银行"),
            QStringLiteral("收款账号"),
            QStringLiteral("支付金额"),
            QStringLiteral("上传日期"),
            QStringLiteral("银行接收报文"),
            QStringLiteral("转账交易指令"),
            QStringLiteral("转账交易处理状态"),
            QStringLiteral("查看"),
            QString(),
            QString(),
            QString()};
}

} // namespace

QString saveTourPicture(QWidget *w, const QDir &out, const QString &name)
{
    // Pending events are processed first so a resize or content change made just before is laid
    // out and painted before grab().
    QCoreApplication::processEvents();
    const QString path = out.filePath(name + QStringLiteral(".png"));
    // The result of save is not checked, and the path is returned either way.
    w->grab().save(path);
    return path;
}

QStringList tourComponents(const QDir &out, Database &db, const SessionUser &user, int voucherId,
                           Clock &clock)
{
    // mkpath creates any missing parent directories too. An existing directory is fine.
    QDir().mkpath(out.path());
    QStringList saved;
    ConsolePrompter prompter{true};

    // The review window's frame: the wide department pane with its tree.
    {
        // This frame and its plugin live only in this block, so they are gone before the second
        // frame is built.
        VoucherListFrame frame(FrameDesign::paymentReview(), FrameCaptions::paymentReview(), user,
                               db, prompter, clock);
        TourPlugin plugin(frame, db);
        frame.grid()->setHeadings(headings());
        frame.setPlugin(&plugin);
        frame.resize(1280, 800);
        frame.show();
        frame.loadWindow();
        // The user's department code goes into the locate box and is located in the tree.
        frame.locateBox()->setText(user.职能部门编号);
        frame.LocateDepartment();
        saved << saveTourPicture(&frame, out, QStringLiteral("list-frame-review"));
        frame.resize(820, 520);
        saved << saveTourPicture(&frame, out, QStringLiteral("list-frame-review-resized"));
    }

    // The transfer status window: narrow department strip, detail panel,
    // processing panel.
    VoucherListFrame frame(FrameDesign::transferStatus(), FrameCaptions::transferStatus(), user, db,
                           prompter, clock);
    TourPlugin plugin(frame, db);
    frame.grid()->setHeadings(headings());
    frame.setPlugin(&plugin);
    frame.setDetailPanel(new VoucherDetailPanel(DetailVariant::TransferStatus, db, nullptr));
    frame.resize(1100, 700);
    frame.show();
    frame.loadWindow();
    // Clicking the list button is the same as a user pressing it.
    frame.listButton()->click();
    saved << saveTourPicture(&frame, out, QStringLiteral("list-frame-transfer-status"));
    frame.detailPanel()->ShowVoucher(voucherId);
    saved << saveTourPicture(&frame, out, QStringLiteral("detail-panel"));
    frame.resize(1400, 860);
    // The voucher is shown again after the resize, so the next shot shows the panel at the larger
    // frame size.
    frame.detailPanel()->ShowVoucher(voucherId);
    saved << saveTourPicture(&frame, out, QStringLiteral("detail-panel-resized"));
    frame.detailPanel()->hide();
    frame.resize(1100, 700);

    // QTemporaryDir removes its directory when it goes out of scope, so the exchange log's files
    // do not outlive the tour.
    QTemporaryDir logs;
    FrontEndConfig frontEnd;
    TerminalConfig terminal;
    OperatorCredentials credentials;
    LoadBankSettings(db, BankWindow::TransferStatus, frontEnd, terminal, credentials);
    ExchangeLog log(logs.path(), clock);
    // The credentials callback is empty, so the session is only set up for the panel.
    SignInSession session(BankWindow::TransferStatus, frontEnd, terminal, credentials, prompter,
                          clock, log, [](OperatorCredentials &) {});
    auto *panel = new ProcessingPanel(session, QStringLiteral("转账状态查询"),
                                      QStringLiteral("开始查询"), &frame);
    frame.addFloatingPanel(panel);
    const RunBoxes boxes = panel->addRunBoxes(
        QStringLiteral("查询处理"), QStringLiteral("待查数据"), QStringLiteral("查询过程"),
        QStringLiteral("查询结果"), QStringLiteral("查询交易最小间隔5秒"));
    // The total shows how many rows TourPlugin ticked.
    boxes.total->setText(
        QStringLiteral("共有【%1】笔转账状态查询").arg(marks::countTicked(*frame.grid())));
    boxes.progress->setText(QStringLiteral("等待查询"));
    panel->open();
    frame.showProcessingPanel(panel);
    saved << saveTourPicture(&frame, out, QStringLiteral("processing-panel"));
    frame.hideProcessingPanel(panel);
    // The panel was built on session. Deleting it here keeps it from outliving that session. Left
    // to its Qt parent, it would die only with frame, which is declared before session and so
    // destroyed after it.
    delete panel;
    return saved;
}
