#pragma once
// A small HTTP/1.1 server on a loopback port that carries the front-end's
// messages. It is written on QTcpServer rather than Qt HttpServer because
// several faults need control of the bytes on the wire: closing without an
// answer, bytes that are not HTTP, an answer that never comes. One request
// per connection; every answer closes the connection, and so does the
// server when no whole request has come within the idle time (as a web
// server drops a client that connects and says nothing: the client's
// connection check after a refused sign-in).
#include "FaultPlan.h"
#include "FrontEnd.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

struct ServerSettings
{
    QString path = QStringLiteral("/b2e/xml"); // the message path
    int slowSeconds = 3;                       // delay of the "slow" fault
    QString stateFile;                         // where the ledger is kept; empty: memory only
    QString journalFile; // every transfer instruction received, one line each; empty: none
    bool verbose = false;                      // one console line per message on stderr
    // A connection that has sent no whole request by then is closed; 0: never.
    int idleSeconds = 15;
};

class HttpServer : public QObject
{
    Q_OBJECT
public:
    // The control endpoint, outside the message path: POST with a form body
    // "fault=MODE&count=N" (count 0: until changed) and optionally "seconds=S"
    // for the slow fault.
    static QString controlPath() { return QStringLiteral("/__control"); }

    HttpServer(FrontEnd &frontEnd, Ledger &ledger, FaultPlan &faults,
               const ServerSettings &settings, QObject *parent = nullptr);

    // Listens on 127.0.0.1 only; port 0 takes a free port.
    bool listen(quint16 port, QString *error);
    quint16 port() const { return m_server.serverPort(); }

private:
    struct Connection
    {
        QByteArray buffer;
        bool answered = false; // a request was read; further bytes are ignored
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void dispatch(QTcpSocket *socket, const QByteArray &method, const QByteArray &target,
                  const QByteArray &body);
    void answerMessage(QTcpSocket *socket, const QByteArray &body);
    void answerControl(QTcpSocket *socket, const QByteArray &body);
    void sendAnswerDocument(QTcpSocket *socket, const QString &document, Fault fault);
    void appendJournal(const QStringList &lines);
    void send(QTcpSocket *socket, int status, const QByteArray &reason,
              const QByteArray &contentType, const QByteArray &body);

    FrontEnd &m_frontEnd;
    Ledger &m_ledger;
    FaultPlan &m_faults;
    ServerSettings m_settings;
    QTcpServer m_server;
    QHash<QTcpSocket *, Connection> m_connections;
};
