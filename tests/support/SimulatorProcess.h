#pragma once
// Starts the bank front-end simulator (frontend-sim, built into the build
// tree) as a real process on a free loopback port, and stops it again.
#include <QProcess>
#include <QString>
#include <QStringList>

class SimulatorProcess
{
public:
    // extraArgs follow "--port 0" on the command line, so they may override it.
    explicit SimulatorProcess(QStringList extraArgs = {});
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    // Starts the simulator and waits (up to 10 s) for its ready line. On
    // failure says why in *error (the simulator's own message included).
    bool start(QString *error = nullptr);
    quint16 port() const { return m_port; }
    QString host() const { return m_host; }
    QString path() const { return m_path; }
    // "http://127.0.0.1:<port><path>"
    QString url() const;

    // Makes the next `count` requests show the fault (see the simulator's
    // README for the modes); "none" clears it.
    bool setFault(const QString &mode, int count = 1);

    static QString executablePath();

private:
    QStringList m_extraArgs;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_host;
    QString m_path;
};
