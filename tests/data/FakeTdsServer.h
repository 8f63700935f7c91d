#pragma once
// A loopback server that speaks just enough of SQL Server's wire protocol
// (TDS) to read what a client logs in with: it answers the pre-login, decodes
// the login packet (user, password, server and database names) and closes the
// connection. So a test sees exactly which values the ODBC driver stack took
// from a connection string, and on which port it arrived. Runs on a thread
// of its own: the ODBC connect blocks the test's thread.
#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <thread>

class FakeTdsServer
{
public:
    struct Login
    {
        QString user;
        QString password;
        QString server;
        QString database;
    };

    FakeTdsServer();
    ~FakeTdsServer();
    FakeTdsServer(const FakeTdsServer &) = delete;
    FakeTdsServer &operator=(const FakeTdsServer &) = delete;

    quint16 port() const { return m_port; }
    QList<Login> logins() const;
    int connections() const { return m_connections; }

private:
    void run();
    void serve(int client);

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable QMutex m_mutex;
    QList<Login> m_logins;
    std::thread m_thread;
};
