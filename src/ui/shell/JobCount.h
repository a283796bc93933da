#pragma once

#include <QCoreApplication>

#include <atomic>

namespace zentrova {

// How many of a feature's workers are under way, so tests can wait for them while the UI thread goes on
// handling what the workers post to it.
class JobCount {
public:
    void started() { ++count; }
    void ended() { --count; }
    void waitForAll()
    {
        while (count.load() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }

private:
    std::atomic<int> count{0};
};

} // namespace zentrova
