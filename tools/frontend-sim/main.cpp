// frontend-sim: plays the bank's enterprise front-end machine on a loopback
// port so that Tarvessa can be developed, shown and tested without a bank.
#include "FaultPlan.h"
#include "FrontEnd.h"
#include "HttpServer.h"
#include "Ledger.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// The two ends of the socket pair. The signal handler writes into index 0 and the notifier on the
// main thread reads index 1. Both stay -1 until installSignalHandlers has made the pair.
int signalPipe[2] = {-1, -1};

// Runs in signal context, so it makes a single write(2) of one byte and nothing else. The result
// is ignored because the handler has no way to act on a failure.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[0], &byte, 1);
}

// SIGTERM and SIGINT end the event loop; the handler itself only writes a
// byte, everything else happens on the main thread.
bool installSignalHandlers(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    // Parented to app, so the notifier lives as long as the application object does.
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        // Disabling the notifier first stops a second SIGINT or SIGTERM from running this slot
        // again while the quit is pending.
        notifier->setEnabled(false);
        char byte = 0;
        // Reads the byte that the handler wrote.
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by either signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    // Both signals share the one handler. Because of the short-circuit, SIGINT is not installed if
    // installing SIGTERM fails.
    return ::sigaction(SIGTERM, &action, nullptr) == 0 &&
           ::sigaction(SIGINT, &action, nullptr) == 0;
}

// Every startup error ends the program with exit status 2 and a message prefixed with the program
// name.
int fail(const QString &message)
{
    QTextStream(stderr) << "frontend-sim: " << message << Qt::endl;
    return 2;
}

// Accepts only whole numbers from 0 up. For example "3" stores 3, while "-1", "abc" or an empty
// value return false and leave *out unchanged.
bool readCount(const QCommandLineParser &parser, const QString &name, int *out)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < 0)
        return false;
    *out = value;
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"frontend-sim"_s);

    // Default-constructed settings supply the defaults shown in the help text, which become the
    // values when an option is not given.
    const FrontEndSettings defaults;
    const ServerSettings serverDefaults;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Plays the bank's enterprise front-end (bocb2e XML over HTTP) on 127.0.0.1."_s);
    parser.addHelpOption();
    parser.addOptions({
        {u"port"_s, u"Port to listen on; 0 takes a free one."_s, u"N"_s, u"0"_s},
        {u"path"_s, u"The message path."_s, u"PATH"_s, serverDefaults.path},
        {u"termid"_s, u"The terminal number the front-end knows."_s, u"ID"_s, defaults.termid},
        {u"custid"_s, u"The customer number the front-end knows."_s, u"ID"_s, defaults.custid},
        {u"operator"_s, u"The operator code the front-end knows."_s, u"CODE"_s,
         defaults.operatorCode},
        {u"password"_s, u"The operator password a sign-in must carry."_s, u"PASSWORD"_s,
         defaults.password},
        {u"account"_s, u"The company's paying account number."_s, u"NUMBER"_s, defaults.account},
        {u"state"_s,
         u"Keep the accepted transfers in this JSON file (loaded at start, written after each change)."_s,
         u"FILE"_s},
        {u"journal"_s,
         u"Append one line per transfer instruction received (insid, trncod, answer code)."_s,
         u"FILE"_s},
        {u"fault"_s,
         u"A fault for every request of this run: "_s + faultNames().join(u", "_s) + u"."_s,
         u"MODE"_s, u"none"_s},
        {u"short-insid"_s,
         u"Report the instruction number of a booking cut to its last 12 characters."_s},
        {u"transit"_s, u"Status queries that see a transfer in transit before its final state."_s,
         u"N"_s, u"2"_s},
        {u"extra"_s, u"Transactions per day that the company did not instruct."_s, u"N"_s, u"6"_s},
        {u"slow-seconds"_s, u"Delay of the slow fault, in seconds."_s, u"S"_s,
         QString::number(serverDefaults.slowSeconds)},
        {u"idle-seconds"_s,
         u"Close a connection that has not sent a whole request within S seconds; 0: never."_s,
         u"S"_s, QString::number(serverDefaults.idleSeconds)},
        {u"no-signin-check"_s, u"Answer messages without an earlier sign-in of the operator."_s},
        {u"verbose"_s, u"One line per message on standard error."_s},
    });
    // QCommandLineParser::process prints the help text, or an error for an unknown option, and
    // exits by itself before any check below runs.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return fail(u"unexpected argument %1"_s.arg(parser.positionalArguments().first()));

    bool ok = false;
    // Port 0 is allowed and lets the system pick a free port. The port actually bound is printed
    // later from server.port().
    const uint port = parser.value(u"port"_s).toUInt(&ok);
    if (!ok || port > 65535)
        return fail(u"--port must be a number from 0 to 65535"_s);
    // An unknown fault name gives an empty optional, which is rejected here.
    const std::optional<Fault> runFault = parseFault(parser.value(u"fault"_s));
    if (!runFault)
        return fail(u"--fault must be one of: "_s + faultNames().join(u", "_s));
    int transit = 0;
    int extra = 0;
    ServerSettings serverSettings;
    if (!readCount(parser, u"transit"_s, &transit))
        return fail(u"--transit must be a whole number"_s);
    if (!readCount(parser, u"extra"_s, &extra))
        return fail(u"--extra must be a whole number"_s);
    // These two options are read straight into the server settings, overwriting the defaults that
    // were shown in the help text.
    if (!readCount(parser, u"slow-seconds"_s, &serverSettings.slowSeconds))
        return fail(u"--slow-seconds must be a whole number"_s);
    if (!readCount(parser, u"idle-seconds"_s, &serverSettings.idleSeconds))
        return fail(u"--idle-seconds must be a whole number"_s);
    serverSettings.path = parser.value(u"path"_s);
    // For example "/msg" is accepted and "msg" is rejected.
    if (!serverSettings.path.startsWith(u'/'))
        return fail(u"--path must begin with /"_s);
    // Both options have no default value, so each is an empty string when not given. An empty
    // state file name means no load at start, as the check below shows.
    serverSettings.stateFile = parser.value(u"state"_s);
    serverSettings.journalFile = parser.value(u"journal"_s);
    serverSettings.verbose = parser.isSet(u"verbose"_s);

    FrontEndSettings settings;
    settings.termid = parser.value(u"termid"_s);
    settings.custid = parser.value(u"custid"_s);
    settings.operatorCode = parser.value(u"operator"_s);
    settings.password = parser.value(u"password"_s);
    settings.account = parser.value(u"account"_s);
    settings.shortInsid = parser.isSet(u"short-insid"_s);
    // Checking for a sign-in is on unless --no-signin-check is given.
    settings.requireSignIn = !parser.isSet(u"no-signin-check"_s);

    Ledger ledger(transit, extra);
    // A state file that does not exist yet is not an error, and the ledger keeps its constructed
    // state.
    if (!serverSettings.stateFile.isEmpty() && QFile::exists(serverSettings.stateFile)) {
        QString error;
        // A state file that cannot be read is left alone rather than overwritten.
        if (!ledger.load(serverSettings.stateFile, &error))
            return fail(
                u"cannot read the state file %1: %2"_s.arg(serverSettings.stateFile, error));
    }

    // Installed only after every option has been checked and the state loaded, so an early failure
    // exits without touching signal handling.
    if (!installSignalHandlers(app))
        return fail(u"cannot install the signal handlers"_s);
    // The one ledger is passed to both the front-end and the HTTP server.
    FrontEnd frontEnd(settings, ledger);
    FaultPlan faults(*runFault);
    HttpServer server(frontEnd, ledger, faults, serverSettings);
    QString error;
    // The cast cannot truncate, because the port was checked to be at most 65535.
    if (!server.listen(quint16(port), &error))
        return fail(u"cannot listen on 127.0.0.1:%1: %2"_s.arg(port).arg(error));

    QTextStream out(stdout);
    // Prints the port actually bound, which differs from --port when 0 was given, followed by the
    // message path.
    out << "frontend-sim listening on 127.0.0.1:" << server.port() << serverSettings.path
        << Qt::endl;
    // Runs until the signal notifier calls QCoreApplication::quit, whose exit code is then
    // returned.
    return app.exec();
}
