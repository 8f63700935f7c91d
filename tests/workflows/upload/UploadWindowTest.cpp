// The upload window on the offscreen platform, with the front-end simulator
// as a real process: the list and its tick rule, a run from the processing
// panel, and closing the panel or the window while a run is under way.
#include "BankRun.h"
#include "FakeClock.h"
#include "GridModel.h"
#include "GridView.h"
#include "ListMarks.h"
#include "PaymentRecords.h"
#include "QtPrinters.h"
#include "ScriptedPrompter.h"
#include "SessionUser.h"
#include "SignInSession.h"
#include "TempDatabase.h"
#include "TestPaths.h"
#include "UploadFixture.h"
#include "UploadList.h"
#include "UploadWindow.h"
#include "VoucherListFrame.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The directory is created on demand under the build directory. grab renders the widget even on
// the offscreen platform, and each run overwrites the file of the same name.
void saveScreenshot(QWidget *w, const QString &name)
{
    const QString dir = QDir(testpaths::binaryDir()).filePath(QStringLiteral("screenshots/upload"));
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The id is added without padding, so only three-digit ids give the JZ2026000101 form: 7 would
// give JZ20260007. Corporate payments also get a fixed account, payee and bank.
PaymentSpec payment(int id, const QString &category = QStringLiteral("对私"))
{
    PaymentSpec p;
    p.id = id;
    p.voucher = QStringLiteral("JZ2026000%1").arg(id);
    p.category = category;
    if (category == QStringLiteral("对公")) {
        p.account = QStringLiteral("33050161234500001234");
        p.payee = QStringLiteral("示例市绿源园林绿化有限公司");
        p.bank = QStringLiteral("中国建设银行示例市分行");
    }
    return p;
}

struct WindowRig
{
    // When no simulator is wanted, sim stays null and the bank settings get a null process, which
    // suits the list-only test. When it is started, the argument sets the delay the "slow" fault
    // adds to an answer.
    explicit WindowRig(bool withSimulator = true)
    {
        if (withSimulator) {
            sim = std::make_unique<JournaledSimulator>(
                QStringList{QStringLiteral("--slow-seconds"), QStringLiteral("1")});
            EXPECT_TRUE(sim->started());
        }
        addBankSettings(t, sim ? &sim->process() : nullptr);
        user.工号 = QStringLiteral("1002");
        user.姓名 = QStringLiteral("李秀英");
        user.职能部门名称 = QStringLiteral("财务部");
        user.岗位名称 = QStringLiteral("出纳");
    }
    // The window gets the rig's database, user, credentials, prompter, fake clock and temporary
    // log directory. The short wait lets the show events be processed before a test clicks
    // anything.
    void open()
    {
        window = std::make_unique<UploadWindow>(t.db(), user, credentials, t.prompter(), clock,
                                                logs.path(), OperatorWindowOpener{}, nullptr,
                                                nullptr, 1500);
        window->resize(1500, 800);
        window->show();
        QTest::qWait(20);
    }
    // Row 0 of the grid is the heading; payment rows start at 1.
    GridModel &grid() const { return *window->frame()->grid(); }
    void list()
    {
        t.prompter().clear();
        window->frame()->listButton()->click();
    }
    // The search starts at 1 to skip the heading and returns -1 when the voucher is not listed.
    int rowOf(const QString &voucher) const
    {
        for (int r = 1; r < grid().rows(); ++r)
            if (grid().text(r, uploadlist::Voucher) == voucher)
                return r;
        return -1;
    }
    // Grid rows count the heading as row 0 but the view's model indexes do not, hence row - 1. The
    // click lands on the cell centre in the viewport, as a user's would.
    void clickCell(int row, int col)
    {
        GridView *v = window->frame()->gridView();
        const QRect r = v->visualRect(grid().index(row - 1, col));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }
    // "上传银行" (answered Yes), "签到", "开始上传" (answered Yes).
    void openPanelAndSignIn()
    {
        // The Yes is queued before the click because the question is asked inside the click.
        // Sign-in talks to the simulator process, so the wait allows up to ten seconds.
        t.prompter().answer({true});
        window->frame()->actionButton()->click();
        ASSERT_TRUE(window->panel()->isVisible());
        window->panel()->signInButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->session().isSignedIn(); }, 10000));
    }
    // The Yes answers the start question. Later tests check the run state right after this click
    // returns, so the click returns only when the run has ended.
    void start()
    {
        t.prompter().answer({true});
        window->panel()->startButton()->click();
    }

    TempDatabase t;
    std::unique_ptr<JournaledSimulator> sim;
    SessionUser user;
    OperatorCredentials credentials{QStringLiteral("demo01"), QStringLiteral("Demo2026")};
    // The fixed date sets the default start date a month earlier (2026-11-13) and the date shown
    // in each upload state.
    FakeClock clock{QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0))};
    QTemporaryDir logs;
    std::unique_ptr<UploadWindow> window;
};

} // namespace

TEST(UploadWindow, ListsApprovedPaymentsInItsColumnsAndTicksByTheRule)
{
    WindowRig rig(false);
    // A corporate payment with no interbank number, at a bank where the tick rule asks the
    // interbank question on every click.
    PaymentSpec noInterbank = payment(101, QStringLiteral("对公"));
    noInterbank.account = QStringLiteral("571908765410201");
    noInterbank.bank = QStringLiteral("招商银行示例市分行");
    noInterbank.interbank.clear();
    addApprovedPayment(rig.t, noInterbank);
    for (int id : {102, 103, 104, 105})
        addApprovedPayment(rig.t, payment(id));
    // Three stored outcomes: 103 accepted with B001, 104 sent with no code (unconfirmed), and 105
    // refused with B021.
    rig.t.exec(QStringLiteral("UPDATE 报销支付确认清单 SET 上传银行日期 = '2026-12-10 15:00:00', 上传银行成功 = 1,"
                              " 银行交易指令 = '1002_JZ2026000103', 报文返回码 = 'B001', 报文接收结果 = '转账指令已受理'"
                              " WHERE ID = 103"));
    rig.t.exec(QStringLiteral("UPDATE 报销支付确认清单 SET 上传银行日期 = '2026-12-11 15:00:00', 上传银行成功 = 0,"
                              " 银行交易指令 = '1002_JZ2026000104', 报文接收结果 = '已发送，未收到应答'"
                              " WHERE ID = 104"));
    rig.t.exec(QStringLiteral("UPDATE 报销支付确认清单 SET 上传银行日期 = '2026-12-12 15:00:00', 上传银行成功 = 0,"
                              " 银行交易指令 = '1002_JZ2026000105', 报文返回码 = 'B021', 报文接收结果 = '收款账号格式错误'"
                              " WHERE ID = 105"));
    rig.open();
    UploadWindow &w = *rig.window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("报销支付数据上传银行"));
    EXPECT_TRUE(w.notUploadedBox()->isChecked());
    EXPECT_FALSE(w.uploadedBox()->isChecked());
    // The default period starts one month before the clock's date.
    EXPECT_EQ(w.frame()->startDate()->date(), QDate(2026, 11, 13));

    // No account category: nothing is listed.
    w.corporateBox()->setChecked(false);
    w.personalBox()->setChecked(false);
    rig.list();
    EXPECT_EQ(rig.t.prompter().texts(), QStringList{QStringLiteral("请选择至少一个收款账户类别！")});
    w.corporateBox()->setChecked(true);
    w.personalBox()->setChecked(true);

    // Every approved payment of the period, uploaded or not.
    w.frame()->startDate()->setDate(QDate(2026, 11, 1));
    w.frame()->endDate()->setDate(QDate(2026, 11, 30));
    // Also listing uploaded rows brings in 103, 104 and 105, so heading plus five payments gives
    // six rows.
    w.uploadedBox()->setChecked(true);
    rig.list();
    EXPECT_TRUE(rig.t.prompter().texts().isEmpty());
    GridModel &g = rig.grid();
    ASSERT_EQ(g.rows(), 6);
    EXPECT_EQ(g.cols(), 20);
    QStringList heading;
    for (int c = 0; c < 15; ++c)
        heading << g.text(0, c);
    EXPECT_EQ(heading.join(u'|'), QStringLiteral("序|上传|账户类别|凭证编号|收款人名称|收款银行|收款账号|联行号|"
                                                 "经营地址|支付金额|审核日期|审核人|上传日期|银行接收报文|查看"));
    // Columns 15 to 19 have zero width. They are hidden, yet row 1 shows they still hold text,
    // including the id twice.
    for (int c = 15; c < 20; ++c)
        EXPECT_EQ(g.columnWidth(c), 0) << c;
    QStringList first;
    for (int c = 0; c < 20; ++c)
        first << g.text(1, c);
    EXPECT_EQ(first, (QStringList{QStringLiteral("1"), {}, QStringLiteral("对公"),
                                  QStringLiteral("JZ2026000101"), QStringLiteral("示例市绿源园林绿化有限公司"),
                                  QStringLiteral("招商银行示例市分行"), QStringLiteral("571908765410201"), {},
                                  QStringLiteral("示例市"), QStringLiteral("1281.50"),
                                  QStringLiteral("2026-11-28"), QStringLiteral("王建国"), {}, {},
                                  QStringLiteral("详细"), QStringLiteral("差旅费报销"), {}, {},
                                  QStringLiteral("101"), QStringLiteral("101")}));
    EXPECT_EQ(g.textColor(1, 14), QColor(0, 0, 255));
    EXPECT_EQ(g.text(rig.rowOf(QStringLiteral("JZ2026000103")), 12), QStringLiteral("2026-12-10成功"));
    EXPECT_EQ(g.text(rig.rowOf(QStringLiteral("JZ2026000103")), 13), QStringLiteral("B001 转账指令已受理"));
    EXPECT_EQ(g.text(rig.rowOf(QStringLiteral("JZ2026000104")), 12), QStringLiteral("2026-12-11未确认"));
    EXPECT_EQ(g.text(rig.rowOf(QStringLiteral("JZ2026000104")), 13), QStringLiteral("已发送，未收到应答"));
    EXPECT_EQ(g.text(rig.rowOf(QStringLiteral("JZ2026000105")), 12), QStringLiteral("2026-12-12失败"));

    // "全部上传": the rows not uploaded and the refused one.
    w.frame()->selectAllBox()->click();
    QStringList ticked;
    for (int r = 1; r < g.rows(); ++r)
        if (marks::isTicked(g, r))
            ticked << g.text(r, uploadlist::Voucher);
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("JZ2026000101"), QStringLiteral("JZ2026000102"),
                                   QStringLiteral("JZ2026000105")}));
    // A second click clears the ticks, so the single-cell clicks below start from nothing ticked.
    w.frame()->selectAllBox()->click();

    // The unconfirmed row cannot be ticked, and says why.
    const int open = rig.rowOf(QStringLiteral("JZ2026000104"));
    rig.clickCell(open, 1);
    EXPECT_FALSE(marks::isTicked(g, open));
    EXPECT_EQ(rig.t.prompter().texts(), QStringList{unconfirmedNotice()});
    // The accepted one cannot be ticked either, silently.
    rig.t.prompter().clear();
    rig.clickCell(rig.rowOf(QStringLiteral("JZ2026000103")), 1);
    EXPECT_FALSE(marks::isTicked(g, rig.rowOf(QStringLiteral("JZ2026000103"))));
    EXPECT_TRUE(rig.t.prompter().texts().isEmpty());
    // No 联行号 at 招商银行: asked at every click; No unticks, Yes ticks.
    rig.t.prompter().answer({false, true, true});
    rig.clickCell(1, 1);
    EXPECT_FALSE(marks::isTicked(g, 1));
    rig.clickCell(1, 1);
    EXPECT_TRUE(marks::isTicked(g, 1));
    rig.clickCell(1, 1);
    EXPECT_TRUE(marks::isTicked(g, 1));
    EXPECT_EQ(rig.t.prompter().texts(), QStringList(3, interbankQuestion()));
    saveScreenshot(&w, QStringLiteral("upload-list"));

    // Nothing in the period: the list's own message.
    w.frame()->startDate()->setDate(QDate(2026, 10, 1));
    w.frame()->endDate()->setDate(QDate(2026, 10, 31));
    rig.list();
    EXPECT_TRUE(g.isEmptyList());
    EXPECT_EQ(rig.t.prompter().texts(),
              QStringList{QStringLiteral("没有已审核完成同意支付的报销单数据，请去审核！")});
    rig.t.prompter().clear();
    // With an empty list, the action button prompts instead of opening the panel.
    w.frame()->actionButton()->click();
    EXPECT_EQ(rig.t.prompter().texts(), QStringList{QStringLiteral("没有报销转账数据上传！")});
}

TEST(UploadWindow, ARunFromThePanelShowsEachOutcomeAndRelistsWhenThePanelCloses)
{
    WindowRig rig;
    addApprovedPayment(rig.t, payment(101));
    addApprovedPayment(rig.t, payment(102, QStringLiteral("对公")));
    PaymentSpec refused = payment(103);
    refused.account = refusedAccount();
    addApprovedPayment(rig.t, refused);
    PaymentSpec silent = payment(104);
    silent.account = unansweredAccount();
    addApprovedPayment(rig.t, silent);
    rig.open();
    UploadWindow &w = *rig.window;
    w.frame()->startDate()->setDate(QDate(2026, 11, 1));
    rig.list();
    // A heading plus four payments.
    ASSERT_EQ(rig.grid().rows(), 5);

    rig.t.prompter().clear();
    // Nothing is ticked yet, so the panel is not opened and a prompt is shown instead.
    w.frame()->actionButton()->click();
    EXPECT_EQ(rig.t.prompter().texts(), QStringList{QStringLiteral("没有勾选上传的报销单！")});
    w.frame()->selectAllBox()->click();
    rig.t.prompter().clear();
    ASSERT_NO_FATAL_FAILURE(rig.openPanelAndSignIn());
    EXPECT_EQ(rig.t.prompter().texts(),
              QStringList{QStringLiteral("您本次共上传报销单【4】笔，\r\n\r\n您确定已勾选报销单上传银行吗？")});
    EXPECT_EQ(w.boxes().total->text(), QStringLiteral("共有【4】笔转账数据上传"));
    EXPECT_EQ(w.boxes().progress->text(), QStringLiteral("等待上传"));
    // The list pane is disabled while the panel is open, so the listed rows cannot change under
    // the run.
    EXPECT_FALSE(w.frame()->listPane()->isEnabled());
    saveScreenshot(&w, QStringLiteral("upload-panel-signed-in"));

    rig.t.prompter().clear();
    rig.start();
    // Two prompts: the start question, and the completion notice once all four payments are done.
    EXPECT_EQ(rig.t.prompter().texts(),
              (QStringList{QStringLiteral("您确定要开始上传数据吗?"), QStringLiteral("报销转账数据上传完成！")}));
    EXPECT_EQ(w.boxes().progress->text(), QStringLiteral("数据上传结束"));
    // Lines appear in run order, corporate first. The unconfirmed payment gets its own wording
    // rather than a failure.
    EXPECT_EQ(w.boxes().results->toPlainText(),
              QStringLiteral("正在上传...\n凭证【JZ2026000102】转账交易提交成功！\n"
                             "凭证【JZ2026000101】对私转账交易提交成功！\n"
                             "凭证【JZ2026000103】对私转账交易提交失败！\n"
                             "凭证【JZ2026000104】对私转账交易已发送，未收到银行应答，状态未确认！\n"
                             "转账数据上传完成！"));
    struct Cells
    {
        QString voucher, state, answer, instruction;
    };
    // Columns 12, 13 and 17 hold the upload state, the bank answer and the hidden instruction,
    // updated in the grid without listing again.
    for (const Cells &c : {Cells{QStringLiteral("JZ2026000102"), QStringLiteral("2026-12-13成功"),
                                 QStringLiteral("B001 转账指令已受理"), QStringLiteral("1002_JZ2026000102")},
                           Cells{QStringLiteral("JZ2026000103"), QStringLiteral("2026-12-13失败"),
                                 QStringLiteral("B021 收款账号格式错误"), QStringLiteral("1002_JZ2026000103")},
                           Cells{QStringLiteral("JZ2026000104"), QStringLiteral("2026-12-13未确认"),
                                 QStringLiteral("已发送，未收到应答"), QStringLiteral("1002_JZ2026000104")}}) {
        SCOPED_TRACE(c.voucher.toStdString());
        const int r = rig.rowOf(c.voucher);
        EXPECT_EQ(rig.grid().text(r, 12), c.state);
        EXPECT_EQ(rig.grid().text(r, 13), c.answer);
        EXPECT_EQ(rig.grid().text(r, 17), c.instruction);
    }
    // After the run: no second run from this panel.
    EXPECT_FALSE(w.panel()->startButton()->isEnabled());
    EXPECT_FALSE(w.panel()->signInButton()->isEnabled());
    saveScreenshot(&w, QStringLiteral("upload-run-finished"));

    // Closing the panel reads the list again: with "未上传" alone, nothing is left.
    rig.t.prompter().clear();
    // Closing lists again with only "未上传" checked. Every row now has an upload date, so none is
    // listed and the empty-list prompt appears.
    w.panel()->closeButton()->click();
    EXPECT_FALSE(w.panel()->isVisible());
    EXPECT_TRUE(w.frame()->listPane()->isEnabled());
    EXPECT_TRUE(rig.grid().isEmptyList());
    EXPECT_EQ(rig.t.prompter().texts(),
              QStringList{QStringLiteral("没有已审核完成同意支付的报销单数据，请去审核！")});
}

TEST(UploadWindow, ClosingDuringARunAsksToStopAfterThePaymentUnderWay)
{
    struct Case
    {
        const char *how;
        bool yes;
        int sent;
    };
    // how names the close path, yes is the answer to the stop question, and sent is the number of
    // payments expected out. Yes stops after the one under way (1); No lets the run finish all
    // three.
    for (const Case &c : {Case{"panel close button", true, 1}, Case{"panel close picture", false, 3},
                          Case{"window close box", true, 1}}) {
        SCOPED_TRACE(c.how);
        WindowRig rig;
        for (int id : {101, 102, 103})
            addApprovedPayment(rig.t, payment(id));
        rig.open();
        UploadWindow &w = *rig.window;
        w.frame()->startDate()->setDate(QDate(2026, 11, 1));
        rig.list();
        w.frame()->selectAllBox()->click();
        ASSERT_NO_FATAL_FAILURE(rig.openPanelAndSignIn());

        // The first answer takes a second; the close comes meanwhile.
        ASSERT_TRUE(rig.sim->process().setFault(QStringLiteral("slow"), 1));
        const QString how = QString::fromLatin1(c.how);
        // The timer fires 300 ms into the one-second answer, inside start(), which handles events
        // while the run waits.
        QTimer::singleShot(300, &w, [&] {
            if (how == QStringLiteral("panel close button"))
                w.panel()->closeButton()->click();
            else if (how == QStringLiteral("panel close picture"))
                w.panel()->closeIcon()->click();
            else
                w.close();
        });
        rig.t.prompter().clear();
        // The first Yes answers the start question; the second answer is the reply to the stop
        // question the close raises.
        rig.t.prompter().answer({true, c.yes});
        rig.start();
        ASSERT_FALSE(w.runState().isRunning());
        EXPECT_EQ(rig.t.prompter().texts().value(1),
                  QStringLiteral("银行交易正在进行中，是否在当前转账完成后停止？"));
        EXPECT_EQ(rig.sim->order().size(), c.sent);
        EXPECT_EQ(rig.t.count(QStringLiteral("报销支付确认清单"), QStringLiteral("上传银行日期 IS NOT NULL")),
                  c.sent);
        // The short wait lets a close or list that was held back until the run ended take effect.
        QTest::qWait(50);
        if (how == QStringLiteral("window close box")) {
            EXPECT_FALSE(w.isVisible()); // closed once the run was over
        } else if (c.yes) {
            EXPECT_FALSE(w.panel()->isVisible());
            EXPECT_EQ(rig.grid().rows(), 3); // read again: the sent one has gone
        } else {
            EXPECT_TRUE(w.panel()->isVisible());
            EXPECT_EQ(w.boxes().progress->text(), QStringLiteral("数据上传结束"));
        }
    }
}

TEST(UploadWindow, TheMainWindowsChildWindowClosedDuringARunGoesOnceThePaymentUnderWayIsStored)
{
    WindowRig rig;
    for (int id : {101, 102, 103})
        addApprovedPayment(rig.t, payment(id));
    // As the main window holds it: a child window of the frame that deletes
    // itself when closed; its close box, "退出" and the program's exit all ask it first.
    QMdiArea area;
    area.resize(1500, 800);
    area.show();
    auto *window = new UploadWindow(rig.t.db(), rig.user, rig.credentials, rig.t.prompter(),
                                    rig.clock, rig.logs.path(), OperatorWindowOpener{}, nullptr,
                                    nullptr, 1500);
    // The rig owns the window only until addSubWindow reparents it; it is released at the end.
    rig.window.reset(window);
    // QPointer becomes null when the sub-window deletes itself on close, so its deletion can be
    // checked.
    QPointer<QMdiSubWindow> sub = area.addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    QPointer<UploadWindow> alive(window);
    window->frame()->startDate()->setDate(QDate(2026, 11, 1));
    rig.list();
    window->frame()->selectAllBox()->click();
    ASSERT_NO_FATAL_FAILURE(rig.openPanelAndSignIn());

    ASSERT_TRUE(rig.sim->process().setFault(QStringLiteral("slow"), 1));
    // The sub-window is closed 300 ms into the slow first answer, through the same close path a
    // user's close box takes.
    QTimer::singleShot(300, window, [&] { sub->close(); });
    rig.t.prompter().clear();
    rig.t.prompter().answer({true, true});
    rig.start();
    // The close was refused while the run went on, and asked to stop it.
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(rig.t.prompter().texts().value(1),
              QStringLiteral("银行交易正在进行中，是否在当前转账完成后停止？"));
    EXPECT_EQ(rig.sim->order().size(), 1);
    EXPECT_EQ(rig.t.count(QStringLiteral("报销支付确认清单"), QStringLiteral("上传银行日期 IS NOT NULL")), 1);
    // Once the run is over, the window goes as asked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull() && sub.isNull(); }, 5000));
    (void)rig.window.release(); // the frame owns it now
    delete alive.data();        // still there only when the close above failed
}
