#pragma once

#include "shell/ZentrovaFrame.h"
#include "thread/JobRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace zentrova::test {

// Waits until the window has nothing running or asked for: the loads, the feature workers, and what they
// ask for on the UI thread when they end (a command's reload is asked for after its work, and keeps the
// window busy until it has selected again). At most ten seconds.
inline void settleFrame(ZentrovaFrame& frame, const std::function<void()>& alsoWait = {})
{
    QElapsedTimer clock;
    clock.start();
    do {
        frame.waitForLoads();
        if (alsoWait)
            alsoWait();
        while (frame.jobs().running() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    } while (frame.isBusy() && clock.elapsed() < 10000);
}

} // namespace zentrova::test
