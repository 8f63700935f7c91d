/*
 * Holds one bank window's posting setup and turns a transaction code plus body lines into a full
 * request, which it posts and returns together with the answer. The credentials and the clock are
 * held by reference and read at build time, so they must outlive the channel.
 */
#include "B2eChannel.h"

#include "B2eMessage.h"
#include "Clock.h"

B2eChannel::B2eChannel(QString url, TerminalConfig terminal, const OperatorCredentials &credentials,
                       Clock &clock, const ExchangeLimits &limits)
    : m_url(std::move(url)), m_terminal(std::move(terminal)), m_credentials(credentials),
      m_clock(clock), m_limits(limits)
{
}

QString B2eChannel::build(const QString &trncod, const QStringList &bodyLines) const
{
    return BuildB2eMessage(trncod, m_terminal.terminalNumber, m_terminal.customerNumber,
                           m_credentials.operatorCode, bodyLines, m_clock.now());
}

QString B2eChannel::post(const QString &request) const
{
    return PostXml(m_url, request, m_limits);
}

B2eExchange B2eChannel::exchange(const QString &trncod, const QStringList &bodyLines) const
{
    B2eExchange x;
    x.url = m_url;
    // The request is built before posting, so its trnid and cusopr reflect the clock and the
    // operator code at that moment.
    x.request = build(trncod, bodyLines);
    x.answer = post(x.request);
    return x;
}
