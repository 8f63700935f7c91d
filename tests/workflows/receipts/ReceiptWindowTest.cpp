// The two receipt windows on the offscreen platform, each through a whole
// run against the bank front-end simulator as a real process.
#include "ReceiptWindow.h"

#include "ExchangeLog.h"
#include "FakeClock.h"
#include "GridModel.h"
#include "SessionUser.h"
#include "SimulatorProcess.h"
#include "TempDatabase.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Everything one window needs: a schema-only database with two company accounts, front-end and
// terminal settings and six receipt rows, a temp folder, a fake clock and the operator's
// credentials. window is declared last, so it is destroyed before the members it was built with.
struct Rig
{
    TempDatabase t;
    QTemporaryDir dir;
    FakeClock clock{QDateTime(QDate(2020, 1, 15), QTime(9, 0, 0))};
    SessionUser user;
    OperatorCredentials credentials{QStringLiteral("demo01"), QStringLiteral("Demo2026")};
    std::unique_ptr<ReceiptWindow> window;

    Rig(ReceiptWindow::Kind kind, quint16 port)
    {
        user.工号 = QStringLiteral("1001");
        // Two accounts, so every count in the prompts reads 【2】; the first account number,
        // 745866231234, is the one in the expected file names.
        t.exec(QStringLiteral("INSERT INTO 报销支付企业账户 (开户名称, 开户银行, 银行账号, 联行号) VALUES"
                              " ('示例物业', '中国银行', '745866231234', '104100000004'),"
                              " ('示例物业', '中国银行', '99990002', '104100000004')"));
        // Points the front-end at the given port on localhost, bound as a string; the date test
        // never queries, so its port 1 is never reached.
        t.exec(QStringLiteral("INSERT INTO 报销报文前置机配置 (前置机IP, 前置机端口, 前置机报文接口路径)"
                              " VALUES ('127.0.0.1', ?, '/b2e/xml')"),
               {QString::number(port)});
        t.exec(QStringLiteral("INSERT INTO 报销报文终端设置 (终端号, 客户号, 操作员)"
                              " VALUES ('E0000123', '300118765', 'demo01')"));
        // Three rows wait for their file; the others keep what they have.
        t.exec(QStringLiteral("INSERT INTO 报销电子回单 (电子回单名交易流水号, 附件ID, 下载, 回单文件名称, updatedate) VALUES"
                              " ('A1', 1, 0, NULL, '2026-01-01 00:00:00'), ('A2', 2, 0, NULL, '2026-01-01 00:00:00'),"
                              " ('A3', 3, 0, NULL, '2026-01-01 00:00:00'), ('F1', 4, 1, NULL, NULL),"
                              " ('N1', 5, 0, 'EARLIER.zip', NULL), (NULL, 6, 0, NULL, NULL)"));
        window = std::make_unique<ReceiptWindow>(
            kind, BankWindowContext{t.db(), user, credentials, t.prompter(), clock, dir.path(),
                                    [](OperatorCredentials &) {}});
        window->resize(1300, 700);
        window->show();
    }
};

} // namespace

// One simulator process serves both cases; each case builds its own Rig, so database rows, log
// folder and window never carry over.
TEST(ReceiptWindow, BothWindowsRunTheirQueryAndOnlyThePerTransactionOneNamesTheWaitingRows)
{
    SimulatorProcess sim;
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    const QDate today = QDate::currentDate(); // the server's date, not the clock's

    struct Case
    {
        ReceiptWindow::Kind kind;
        const char *objectName;
        QDate start;
        QString initialNote;
        QString file;     // the file name the front-end answers
        int named;        // receipt rows that carry the file afterwards
        QString endNote;
    };
    // Both names come from the real date and the first account: the day file carries today as
    // yyyyMMdd, and the range file runs from one month back to yesterday, matching the per-account
    // window's start date.
    const QString dayFile = QStringLiteral("EBR_745866231234_%1.zip").arg(today.toString(QStringLiteral("yyyyMMdd")));
    const QString rangeFile = QStringLiteral("EBR_745866231234_%1_%2.zip")
                                  .arg(today.addMonths(-1).toString(QStringLiteral("yyyyMMdd")),
                                       today.addDays(-1).toString(QStringLiteral("yyyyMMdd")));
    // named is 3 for the per-transaction kind, matching A1 to A3, the rows with a serial number,
    // download flag 0 and no file name; the per-account kind names no rows.
    const Case cases[] = {
        {ReceiptWindow::Kind::PerTransaction, "frm逐笔电子回单查询", today,
         QStringLiteral("说明：电子回单文件由辅助程序下载后解压缩生成对应报销单附件！"), dayFile, 3,
         QStringLiteral("说明：电子回单文件由辅助程序下载后解压缩生成对应报销单附件！")},
        {ReceiptWindow::Kind::PerAccount, "frm电子回单查询", today.addMonths(-1),
         QStringLiteral("说明：请登录银行SFTP服务器下载电子回单文件！"), rangeFile, 0,
         QStringLiteral("说明：请登录银行SFTP服务器下载电子回单文件！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.objectName);
        Rig rig(c.kind, sim.port());
        ReceiptWindow &w = *rig.window;
        EXPECT_EQ(w.objectName(), QString::fromUtf8(c.objectName));
        EXPECT_EQ(w.startDate()->date(), c.start);
        EXPECT_EQ(w.endDate()->date(), today);
        EXPECT_EQ(w.noteLabel()->text(), c.initialNote);
        EXPECT_EQ(w.grid()->cols(), 8);

        // Every question from here on is answered Yes.
        rig.t.prompter().answerAll(true);
        w.queryButton()->click();
        EXPECT_EQ(rig.t.prompter().texts().value(0),
                  QStringLiteral("您本次共查询【2】个账户电子回单，\r\n\r\n您确定要查询电子回单吗？"));
        EXPECT_EQ(w.runBoxes().total->text(), QStringLiteral("共有【2】个账户电子回单查询"));
        // While the run is open the note is cut back to its prefix; the end checks expect the
        // starting text again.
        EXPECT_EQ(w.noteLabel()->text(), QStringLiteral("说明："));
        w.panel()->signInButton()->click();
        // Signing in goes to the simulator, so the start button is awaited for up to 10 s; on
        // timeout every prompt shown is printed, joined by '|'.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.panel()->startButton()->isEnabled(); }, 10000))
            << rig.t.prompter().texts().join(u'|').toStdString();
        w.panel()->startButton()->click();

        EXPECT_EQ(rig.t.prompter().texts().last(), QStringLiteral("电子回单查询完成！"));
        // This second confirmation ends in an ASCII '?', unlike the full-width '？' of the first,
        // so both strings are checked exactly as written.
        EXPECT_TRUE(rig.t.prompter().texts().contains(QStringLiteral("您确定要查询电子回单吗?")));
        EXPECT_EQ(w.runBoxes().results->toPlainText(),
                  QStringLiteral("正在上传...\n共【2】个账户电子回单查询完成！\n电子回单查询完成！"));
        EXPECT_EQ(w.receiptBox()->text(), c.file);
        EXPECT_EQ(w.noteLabel()->text(), c.endNote);
        // Grid rows 1 and 2 hold the two accounts, each with the front-end's status and the
        // returned file name.
        for (int r = 1; r <= 2; ++r) {
            EXPECT_EQ(w.grid()->text(r, 5), QStringLiteral("B001 回单文件已生成")) << r;
            EXPECT_EQ(w.grid()->text(r, 6), c.file) << r;
        }
        EXPECT_EQ(rig.t.count(QStringLiteral("报销电子回单"), QStringLiteral("回单文件名称 = ?"), {c.file}), c.named);
        // The per-transaction window leaves updatedate alone.
        EXPECT_EQ(rig.t.count(QStringLiteral("报销电子回单"), QStringLiteral("updatedate = '2026-01-01 00:00:00'")), 3);
        // N1 keeps the file name it already had, and F1, already downloaded, gets none.
        EXPECT_EQ(rig.t.count(QStringLiteral("报销电子回单"), QStringLiteral("回单文件名称 = 'EARLIER.zip'")), 1);
        EXPECT_EQ(rig.t.count(QStringLiteral("报销电子回单"), QStringLiteral("电子回单名交易流水号 = 'F1' AND 回单文件名称 IS NULL")), 1);
        // A successful answer is logged in the short form.
        QFile logFile(ExchangeLog(rig.dir.path(), rig.clock).filePath(ExchangeLogKind::ReceiptQuery));
        // The path comes from an ExchangeLog on the same folder and fake clock the window was
        // given, so it names the same file.
        ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
        // The log bytes are decoded as GBK before searching for Chinese text.
        QStringDecoder gbk("GBK");
        const QString log = gbk.decode(logFile.readAll());
        EXPECT_TRUE(log.contains(QStringLiteral("接口返回值=")));
        // The answer tag differs by kind, and the request body itself must not appear.
        EXPECT_TRUE(log.contains(c.kind == ReceiptWindow::Kind::PerTransaction ? QStringLiteral("b2e0500-rs")
                                                                               : QStringLiteral("b2e0377-rs")));
        EXPECT_FALSE(log.contains(QStringLiteral("回单查询报文=")));
    }
}

TEST(ReceiptWindow, AReceiptDateAfterTodayIsReportedAndKept)
{
    Rig rig(ReceiptWindow::Kind::PerTransaction, 1);
    const QDate tomorrow = QDate::currentDate().addDays(1);
    // Only the per-transaction window warns about a future date, and it keeps the date rather than
    // resetting it.
    rig.window->startDate()->setDate(tomorrow);
    EXPECT_EQ(rig.t.prompter().texts(), QStringList{QStringLiteral("电子回单查询日期不能晚于系统当前日期！")});
    EXPECT_EQ(rig.window->startDate()->date(), tomorrow);

    Rig perAccount(ReceiptWindow::Kind::PerAccount, 1);
    perAccount.window->startDate()->setDate(tomorrow);
    EXPECT_TRUE(perAccount.t.prompter().texts().isEmpty());
}
