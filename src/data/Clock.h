#pragma once
// Time stamps and the pacing waits between bank messages go through a Clock,
// so that tests can fix the time and see the waits asked for.
#include <QDateTime>

class Clock
{
public:
    virtual ~Clock() = default;
    // The workstation's current local date and time.
    virtual QDateTime now() const = 0;
    // Waits at least `ms` milliseconds while pending window events run, so
    // windows stay responsive during the wait.
    virtual void wait(int ms) = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    void wait(int ms) override;
};
