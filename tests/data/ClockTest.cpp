#include "Clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

// The pacing between bank messages: the wait must last at least as long as
// asked, and window events must go on running meanwhile (a frozen window
// during the 5-second query pacing is the fault this guards against).
TEST(SystemClock, WaitLastsAtLeastTheTimeAndLetsEventsRun)
{
    SystemClock clock;
    bool eventRan = false;
    QTimer::singleShot(20, [&eventRan] { eventRan = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    clock.wait(200);
    EXPECT_GE(elapsed.elapsed(), 200);
    EXPECT_TRUE(eventRan);

    // A nested loop quitting early (another wait inside an event) must not
    // cut the outer wait short.
    QTimer::singleShot(10, [&clock] { clock.wait(30); });
    elapsed.restart();
    clock.wait(150);
    EXPECT_GE(elapsed.elapsed(), 150);
}
