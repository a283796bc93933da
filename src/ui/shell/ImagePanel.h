#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zentrova {

class ImageLoaderThread;
class JobRunner;
struct MainViews;

// The selected image beside the views: the picture, the thumbnail, and the date, size, albums and data read
// by a worker. The image loader shows only the most recent selection; an older reading that finishes late
// is dropped.
class ImagePanel : public QObject {
    Q_OBJECT
public:
    ImagePanel(MainViews& views, JobRunner& jobs, std::function<void(bool)> setBusy, QObject* parent = nullptr);
    ~ImagePanel() override;

    // Shows the file soon, on the image loader (only the latest of a quick run of requests is shown); none
    // empties the panel, in its turn after the requests before it.
    void request(const std::optional<QString>& file);
    // Shows the file now on the calling thread; none (or a file that is gone) empties the panel. The file
    // shown already, unchanged on disk, is not decoded again: only its information is read again.
    void loadSelectedImage(const std::optional<QString>& file);
    // Reads the shown file's date, size, albums and data again (its albums changed).
    void refreshSummary();
    std::optional<QString> currentSelectedFile() const;
    // Stops the image loader: no new reading starts (the window then waits for the running ones).
    void stop();

private:
    void readSummary(const QString& file);
    MainViews& v;
    JobRunner& jobs;
    std::function<void(bool)> setBusy;
    mutable std::mutex lock;
    std::optional<QString> shownFile;
    QString shownIdentity; // the shown file as it was on disk (device, inode, size, time)
    std::unique_ptr<ImageLoaderThread> loader;
};

} // namespace zentrova
