#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace zentrova {

// Decodes the picture a viewer will probably show next, on a low-priority worker, so that a step shows
// it without waiting for the decoder. One request waits at a time (a newer one replaces it) and one
// result is kept; a result is handed out only for the same file, unchanged on disk, decoded for the same box.
class DecodeAhead {
public:
    struct Result {
        QImage image;
        QSize fullSize;
        QString error;
    };

    DecodeAhead() = default;
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Decodes the file for that box (as ImageIO::read with minFactor 1.0) when the worker is free.
    void request(const QString& file, QSize box);
    // The decoded picture when it was asked for; waits for a decode of it that is under way (sooner done
    // than a new one). Nothing when the file was not asked for, was changed since, or is still waiting.
    std::optional<Result> take(const QString& file, QSize box);
    // Drops the kept result and any waiting request.
    void clear();

private:
    struct Key {
        QString file;
        QSize box;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        bool operator==(const Key&) const = default;
    };
    static std::optional<Key> keyOf(const QString& file, QSize box);
    void run();

    std::mutex lock;
    std::condition_variable changed;
    std::optional<Key> pending, working;
    std::optional<std::pair<Key, Result>> done;
    bool stopping = false;
    std::thread worker;
};

} // namespace zentrova
