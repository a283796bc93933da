#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace zentrova::test {

// Runs the event loop until the condition holds or the time is up; the condition's last answer.
inline bool waitUntil(const std::function<bool()>& condition, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (condition())
            return true;
        QTest::qWait(10);
    }
    return condition();
}

} // namespace zentrova::test
