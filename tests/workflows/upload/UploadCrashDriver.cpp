// A stand-in for a workstation running the upload, for the crash test: it
// signs in to the front-end, ticks what "全部上传" would tick, and runs the
// upload. With --hold-at POINT N it prints "HOLDING" when payment N reaches
// POINT and then waits to be killed.
//
//   upload-crash-driver DB URL LOGDIR [--hold-at POINT N]
//   POINT: before-claim | after-claim | after-answer | after-record
#include "B2eChannel.h"
#include "BankRun.h"
#include "BankSettings.h"
#include "Clock.h"
#include "Database.h"
#include "ExchangeLog.h"
#include "Prompter.h"
#include "SessionUser.h"
#include "SignInSession.h"
#include "UploadList.h"
#include "UploadRun.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

namespace {
const QStringList points{QStringLiteral("before-claim"), QStringLiteral("after-claim"),
                         QStringLiteral("after-answer"), QStringLiteral("after-record")};

class Holder final : public UploadRunObserver
{
public:
    Holder(int point, int item) : m_point(point), m_item(item) {}
    void reached(Point p, const UploadItem &) override
    {
        if (p == Point::BeforeClaim)
            ++m_seen;
        if (int(p) != m_point || m_seen != m_item)
            return;
        QTextStream(stdout) << "HOLDING" << Qt::endl;
        for (;;)
            QThread::sleep(60); // until killed
    }

private:
    int m_point;
    int m_item;
    int m_seen = 0;
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() != 3 && args.size() != 6) {
        err << "usage: upload-crash-driver DB URL LOGDIR [--hold-at POINT N]" << Qt::endl;
        return 2;
    }
    int point = -1;
    int item = 0;
    if (args.size() == 6) {
        point = int(points.indexOf(args.at(4)));
        item = args.at(5).toInt();
        if (args.at(3) != QStringLiteral("--hold-at") || point < 0 || item < 1) {
            err << "bad --hold-at" << Qt::endl;
            return 2;
        }
    }

    ConsolePrompter prompter;
    Database db(prompter);
    QString error;
    if (!db.openSqliteFile(args.at(0), &error)) {
        err << error << Qt::endl;
        return 2;
    }
    SystemClock clock;
    const TerminalConfig terminal{QStringLiteral("E0000123"), QStringLiteral("300118765")};
    const OperatorCredentials credentials{QStringLiteral("demo01"), QStringLiteral("Demo2026")};
    const B2eChannel channel(args.at(1), terminal, credentials, clock, 2000);
    if (!channel.exchange(QStringLiteral("b2e0001"), signInBody(credentials.password, clock.now()))
             .answer.contains(QStringLiteral("B001"))) {
        err << "sign-in refused" << Qt::endl;
        return 2;
    }

    const UploadFilter filter{QDate(2000, 1, 1), QDate(2100, 1, 1), true, true, true, true};
    const std::optional<QList<UploadItem>> items = itemsTickedBySelectAll(db, filter, &error);
    if (!items) {
        err << error << Qt::endl;
        return 2;
    }
    SessionUser user;
    user.工号 = QStringLiteral("1002");
    user.姓名 = QStringLiteral("李秀英");
    ExchangeLog log(args.at(2), clock);
    BankRun state;
    Holder holder(point, item);
    UploadRun run(db, channel, prompter, log, user, state);
    return run.run(*items, holder) == UploadRun::End::Finished ? 0 : 1;
}
