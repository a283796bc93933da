#pragma once

// The window benchmarks' watch on the UI thread: a 2 ms timer on it notes every gap between its ticks;
// the longest gap is the longest stall, and when it ended is kept on the monotonic clock, so it can be
// found in a profile (perf record -k CLOCK_MONOTONIC).
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <sys/resource.h>
#include <time.h>

namespace zentrova {

class StallWatch {
public:
    StallWatch()
    {
        tick.setInterval(2);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            if (now - last > longest) {
                longest = now - last;
                timespec t {};
                clock_gettime(CLOCK_MONOTONIC, &t);
                endedAt = double(t.tv_sec) + double(t.tv_nsec) / 1e9;
            }
            last = now;
        });
    }
    void start()
    {
        longest = last = 0;
        clock.start();
        tick.start();
    }
    void stop() { tick.stop(); }
    qint64 elapsed() const { return clock.elapsed(); }

    qint64 longest = 0;  // ms
    double endedAt = 0;  // s, monotonic clock

private:
    QElapsedTimer clock;
    QTimer tick;
    qint64 last = 0;
};

// The process's peak resident memory so far, in MB.
inline long peakMemoryMB()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace zentrova
