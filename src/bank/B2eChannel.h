#pragma once
// What every bank message of one window needs: the URL it posts to, the
// enterprise's terminal settings, the process's operator code (read at the
// moment a request is built, so a code typed in the operator window counts at
// once), the clock for the request time stamps, and the bounds of an exchange.
#include "BankSettings.h"
#include "PostXml.h"

#include <QStringList>

class Clock;

// One request and its answer, as the exchange logs record them.
struct B2eExchange
{
    QString url;
    QString request;
    QString answer;
};

class B2eChannel
{
public:
    // `url` is "http://" + the address the processing panel shows + the path.
    B2eChannel(QString url, TerminalConfig terminal, const OperatorCredentials &credentials,
               Clock &clock, const ExchangeLimits &limits = {});

    const QString &url() const { return m_url; }
    Clock &clock() const { return m_clock; }
    const OperatorCredentials &credentials() const { return m_credentials; }

    // BuildB2eMessage with this window's head values and the clock's time.
    QString build(const QString &trncod, const QStringList &bodyLines) const;
    // PostXml to the URL; empty text on a transport failure, a time-out or
    // an answer past the caps.
    QString post(const QString &request) const;
    // Builds, posts, and returns the whole exchange.
    B2eExchange exchange(const QString &trncod, const QStringList &bodyLines) const;

private:
    QString m_url;
    TerminalConfig m_terminal;
    const OperatorCredentials &m_credentials;
    Clock &m_clock;
    ExchangeLimits m_limits;
};
