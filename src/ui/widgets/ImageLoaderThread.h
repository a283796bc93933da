#pragma once

#include <QString>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace zentrova {

// Shows the most recent selection: one pending path (a newer request replaces an older one), handed to
// `show` on this thread. A request is shown at once, or right after the picture being shown; requests that
// follow the one before within RUN_GAP_MS, or several arriving while one is shown, are a run (an arrow key
// held down), and the run's latest is shown once no new request has come for QUIET_MS, so none in between
// is decoded. (The wait is for the run to end, not
// for a fixed tick: a single selection shows without delay.)
class ImageLoaderThread : public QThread {
    Q_OBJECT
public:
    static constexpr int QUIET_MS = 250;
    static constexpr int RUN_GAP_MS = 40;

    explicit ImageLoaderThread(std::function<void(const QString&)> show, QObject* parent = nullptr);
    ~ImageLoaderThread() override;
    void loadFile(const QString& path);
    void setDone(bool done);
    bool isDone() const;

protected:
    void run() override;

private:
    std::function<void(const QString&)> show;
    mutable std::mutex lock;
    std::condition_variable wake;
    std::optional<QString> pending;
    bool done = false;
    bool showing = false;
    int whileShowing = 0; // requests since the picture being shown was taken
    bool inRun = false;   // several came: wait for the run to end
    std::chrono::steady_clock::time_point lastRequest;
};

} // namespace zentrova
