#pragma once
// A loopback server that speaks just enough of SQL Server's wire protocol
// (TDS) to read what a client logs in with: it answers the pre-login, decodes
// the login packet (user, password, server and database names) and closes the
// connection, or refuses the login with SQL Server's error number. So a test sees exactly which values the ODBC driver stack took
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

    // `refusal`: 0 closes the connection after reading the login; else the
    // login is answered with an error of that number (18456: login failed,
    // 4060: the database cannot be opened), as SQL Server does.
    explicit FakeTdsServer(int refusal = 0);
    ~FakeTdsServer();
    FakeTdsServer(const FakeTdsServer &) = delete;
    FakeTdsServer &operator=(const FakeTdsServer &) = delete;

    quint16 port() const { return m_port; }
    QList<Login> logins() const;
    int connections() const { return m_connections; }

private:
    void run();
    void serve(int client);

    int m_refusal = 0;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable QMutex m_mutex;
    QList<Login> m_logins;
    std::thread m_thread;
};
