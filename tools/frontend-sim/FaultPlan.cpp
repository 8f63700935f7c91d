/*
 * Maps fault names to enum values through one static table and holds the fault state. take()
 * prefers the per-request fault while its count lasts, then falls back to the run's fault.
 */
#include "FaultPlan.h"

using namespace Qt::StringLiterals;

namespace {
struct Named
{
    Fault fault;
    QString name;
};
const QList<Named> &names()
{
    static const QList<Named> list = {
        {Fault::None, u"none"_s},       {Fault::RefuseSignIn, u"refuse-signin"_s},
        {Fault::Gbk, u"gbk"_s},         {Fault::NoCharset, u"no-charset"_s},
        {Fault::Slow, u"slow"_s},       {Fault::Hang, u"hang"_s},
        {Fault::Http500, u"http500"_s}, {Fault::Close, u"close"_s},
        {Fault::Garbage, u"garbage"_s}, {Fault::NotXml, u"not-xml"_s},
    };
    return list;
}

bool applies(Fault fault, bool isSignIn)
{
    // RefuseSignIn is passed over for other requests, so they neither get it nor use up its count.
    return fault != Fault::None && (fault != Fault::RefuseSignIn || isSignIn);
}
} // namespace

std::optional<Fault> parseFault(const QString &name)
{
    for (const Named &n : names()) {
        if (n.name == name)
            return n.fault;
    }
    return std::nullopt;
}

QString faultName(Fault fault)
{
    for (const Named &n : names()) {
        if (n.fault == fault)
            return n.name;
    }
    // A fault missing from the table gives an empty name.
    return {};
}

QStringList faultNames()
{
    QStringList out;
    for (const Named &n : names())
        out.append(n.name);
    return out;
}

void FaultPlan::setNext(Fault fault, int count)
{
    m_next = fault;
    // Example: setNext(Slow, 0) stores -1, so every request gets Slow until changed; setNext(None,
    // 5) stores 0.
    m_nextCount = fault == Fault::None ? 0 : (count < 1 ? -1 : count);
}

Fault FaultPlan::take(bool isSignIn)
{
    if (m_nextCount != 0 && applies(m_next, isSignIn)) {
        const Fault f = m_next;
        // An endless count (-1) is never decremented; a count of 2 gives the fault twice and then
        // clears m_next.
        if (m_nextCount > 0 && --m_nextCount == 0)
            m_next = Fault::None;
        return f;
    }
    if (applies(m_runFault, isSignIn))
        return m_runFault;
    return Fault::None;
}
