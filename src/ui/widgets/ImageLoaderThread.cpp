#include "widgets/ImageLoaderThread.h"

namespace zentrova {

ImageLoaderThread::ImageLoaderThread(std::function<void(const QString&)> show, QObject* parent)
    : QThread(parent), show(std::move(show))
{
    setObjectName(QStringLiteral("ImageLoaderThread"));
}

ImageLoaderThread::~ImageLoaderThread()
{
    setDone(true);
    wait();
}

void ImageLoaderThread::loadFile(const QString& path)
{
    {
        std::lock_guard guard(lock);
        pending = path;
        // Requests that follow each other closely (a key held down, a burst from a program) are a run,
        // whatever the decoding takes; so are several arriving while one picture is shown.
        const auto now = std::chrono::steady_clock::now();
        if (now - lastRequest < std::chrono::milliseconds(RUN_GAP_MS))
            inRun = true;
        if (showing && ++whileShowing >= 2)
            inRun = true;
        lastRequest = now;
    }
    wake.notify_one();
}

void ImageLoaderThread::setDone(bool d)
{
    {
        std::lock_guard guard(lock);
        done = d;
    }
    if (d)
        wake.notify_one();
}

bool ImageLoaderThread::isDone() const
{
    std::lock_guard guard(lock);
    return done;
}

void ImageLoaderThread::run()
{
    for (;;) {
        std::optional<QString> next;
        {
            std::unique_lock guard(lock);
            wake.wait(guard, [this] { return done || pending.has_value(); });
            // Within a run, wait until it has been quiet for a while: only its latest request is shown.
            while (!done && inRun && std::chrono::steady_clock::now() < lastRequest + std::chrono::milliseconds(QUIET_MS))
                wake.wait_until(guard, lastRequest + std::chrono::milliseconds(QUIET_MS));
            if (done)
                return;
            next.swap(pending);
            inRun = false;
            whileShowing = 0;
            showing = true;
        }
        show(*next);
        std::lock_guard guard(lock);
        showing = false;
    }
}

} // namespace zentrova
