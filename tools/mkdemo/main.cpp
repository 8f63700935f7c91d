// tarvessa-mkdemo <db-file> [--frontend-port N]
//
// With --frontend-port the front-end settings row points at that loopback
// port (the demo starts the simulator on a free port first).
//
// Deletes the file and creates the demo database in its place: the embedded
// schema, then the demo data, both compiled into this executable so it works
// from any folder. Prints one line with the number of payments per state.
#include "Database.h"
#include "PaymentStateCounts.h"
#include "Prompter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

// The tool has no windows: whatever the connection would show goes to stderr.
class StderrPrompter final : public Prompter
{
public:
    PromptAnswer show(const Prompt &prompt) override
    {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(prompt.title), qUtf8Printable(prompt.text));
        return prompt.buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
    }
};

QString resourceText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

int fail(const QString &text)
{
    std::fprintf(stderr, "tarvessa-mkdemo: %s\n", qUtf8Printable(text));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString port;
    if (args.size() == 4 && args.at(2) == QLatin1String("--frontend-port")) {
        bool ok = false;
        const uint n = args.at(3).toUInt(&ok);
        if (!ok || n == 0 || n > 65535)
            return fail(QStringLiteral("--frontend-port takes a port number, not %1").arg(args.at(3)));
        port = QString::number(n);
    } else if (args.size() != 2) {
        return fail(QStringLiteral("usage: tarvessa-mkdemo <db-file> [--frontend-port N]"));
    }
    if (args.at(1).startsWith(u'-'))
        return fail(QStringLiteral("usage: tarvessa-mkdemo <db-file> [--frontend-port N]"));
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();

    if (QFileInfo::exists(path) && !QFile::remove(path))
        return fail(QStringLiteral("cannot delete %1").arg(path));
    {
        QFile empty(path); // an empty file is an empty SQLite database
        if (!empty.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot create %1: %2").arg(path, empty.errorString()));
    }

    StderrPrompter prompter;
    Database db(prompter);
    QString error;
    if (!db.openSqliteFile(path, &error))
        return fail(error);
    for (const QString &script :
         {QStringLiteral(":/mkdemo/sqlite.sql"), QStringLiteral(":/mkdemo/demo.sql")}) {
        const QString text = resourceText(script);
        if (text.isEmpty())
            return fail(QStringLiteral("missing resource %1").arg(script));
        const DbStatus s = db.runScript(text);
        if (!s.ok()) {
            // Leave no half-made demo database behind for the demo to start on.
            db.connection().close();
            QFile::remove(path);
            return fail(*s.error);
        }
    }
    if (!port.isEmpty()) {
        const DbStatus s = db.exec(QStringLiteral("UPDATE 报销报文前置机配置 SET 前置机端口 = ?"), {port});
        if (!s.ok())
            return fail(*s.error);
    }
    const std::optional<PaymentStateCounts> counts = countPaymentStates(db, &error);
    if (!counts)
        return fail(error);
    QTextStream(stdout) << path << QStringLiteral("：") << counts->summary() << Qt::endl;
    return 0;
}
