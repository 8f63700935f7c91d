#pragma once
// The faults a tester can make the front-end show: chosen for a whole run on
// the command line, or for the next few requests through the control
// endpoint. A per-request fault goes first; when its count is used up the
// run's fault (if any) applies again.
#include <QString>
#include <QStringList>
#include <optional>

enum class Fault {
    None,
    RefuseSignIn, // sign-ins are refused whatever the password
    Gbk,          // the answer is encoded in GBK, declared in Content-Type and the XML declaration
    NoCharset,    // the answer is UTF-8 but declares no charset
    Slow,         // the answer comes after the configured delay
    Hang,         // no answer at all; the connection stays open until the client gives up
    Http500,      // HTTP 500 with an HTML error page
    Close,        // the connection is closed without any answer
    Garbage,      // bytes that are not HTTP, then the connection is closed
    NotXml,       // HTTP 200 whose body is not XML
};

std::optional<Fault> parseFault(const QString &name);
QString faultName(Fault fault);
QStringList faultNames();

class FaultPlan
{
public:
    explicit FaultPlan(Fault runFault = Fault::None) : m_runFault(runFault) {}

    // The next `count` requests to which the fault applies get it (count < 1
    // means every request until changed). Fault::None clears it.
    void setNext(Fault fault, int count);

    // The fault for a message request; isSignIn tells whether the request is
    // a sign-in, since a refused sign-in only applies to sign-ins. Uses up
    // one of the per-request count when the fault applies.
    Fault take(bool isSignIn);

private:
    Fault m_runFault;
    Fault m_next = Fault::None;
    int m_nextCount = 0; // < 0: without end
};
