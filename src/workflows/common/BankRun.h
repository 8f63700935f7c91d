#pragma once
// The state of one window's bank run (upload, status, arrival, account
// transactions): whether a run is under way, and whether the user has asked
// it to stop after the item under way. GUI-free: the window asks the question
// when its panel or itself is being closed, the run loop checks stopRequested()
// after each item's answer has been read and stored.
#include <QString>

class Prompter;

class BankRun
{
public:
    bool isRunning() const { return m_running; }
    bool stopRequested() const { return m_stopRequested; }

    // The run loop's bracket: begin() before the first item, end() after the last
    // (or after the item during which a stop was asked for).
    void begin()
    {
        m_running = true;
        m_stopRequested = false;
    }
    void end() { m_running = false; }
    void requestStop() { m_stopRequested = true; }

    // A close of the panel, the window or the program. Without a run it may go
    // on (true). During a run the user is asked whether to stop after the item
    // under way (`item`: "报销支付", "查询" …); Yes asks the run to stop and the
    // close must wait for its end (false either way while the run is under way).
    bool mayCloseNow(Prompter &prompter, const QString &item);

    static QString stopQuestion(const QString &item);

private:
    bool m_running = false;
    bool m_stopRequested = false;
};
