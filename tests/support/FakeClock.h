#pragma once
#include "Clock.h"

#include <QList>

// A clock whose time stands still until a test moves it or a wait is asked
// for; every wait is recorded and advances the time by its length.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0)))
        : m_now(start)
    {
    }
    QDateTime now() const override { return m_now; }
    void wait(int ms) override
    {
        waits.append(ms);
        m_now = m_now.addMSecs(ms);
    }
    void set(const QDateTime &t) { m_now = t; }
    void advance(int ms) { m_now = m_now.addMSecs(ms); }

    QList<int> waits;

private:
    QDateTime m_now;
};
